/*
 * Holds the parts of field reading and writing that need no template: located error texts, number
 * lists, rotations, colours, the walk over a JSON object's fields, and references. Readers record
 * a message in the FieldContext and return false, and the caller decides whether to go on. A
 * reference takes two steps: ReadRefHeader checks the JSON and fills a RefFixup, and
 * AssignComponentRef later picks the component on the target object. WriteRef produces the JSON
 * form that ReadRefHeader takes apart.
 */
#include "engine/object/FieldCodec.h"

#include <cstdio>

#include "engine/object/Transform.h"

namespace engine {

std::string FieldContext::Where() const {
    std::string w = file + ": object '" + objectPath + "'";
    if (!fieldPath.empty()) {
        w += ": field '";
        for (size_t i = 0; i < fieldPath.size(); ++i) {
            // An index attaches without a dot: the parts "gates", "[2]", "speed" give
            // gates[2].speed.
            if (i > 0 && fieldPath[i][0] != '[') w += '.';
            w += fieldPath[i];
        }
        w += "'";
    }
    return w;
}

bool FieldContext::Error(const std::string& message) {
    // Without an error list the message is dropped, but the caller still gets false.
    if (errors) errors->push_back(Where() + ": " + message);
    return false;
}

std::string JsonKindName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string FieldNumberText(double value) {
    // %g keeps six significant digits, so 1234567 becomes 1.23457e+06 and 32 bytes are plenty.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Fills out as it goes, so a bad element in the middle leaves it partly written. The codecs
// therefore read into a local array and touch the real field only on success.
bool ReadFloats(const nlohmann::json& v, float* out, size_t n, FieldContext& ctx, const char* what) {
    if (!v.is_array() || v.size() != n)
        return ctx.Error(std::string("expected a ") + what + " of " + std::to_string(n) + " numbers, found " +
                         JsonKindName(v));
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return ctx.Error(std::string("expected numbers in the ") + what);
        out[i] = v[i].get<float>();
    }
    return true;
}

bool FieldCodec<glm::quat>::Read(const nlohmann::json& v, glm::quat& out, FieldContext& ctx) {
    float f[3];
    if (!ReadFloats(v, f, 3, ctx, "rotation (euler degrees)")) return false;
    out = QuatFromEuler({f[0], f[1], f[2]});
    return true;
}

nlohmann::json FieldCodec<glm::quat>::Write(const glm::quat& v, WriteContext&) {
    const glm::vec3 e = EulerFromQuat(v);
    return nlohmann::json::array({e.x, e.y, e.z});
}

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, FieldContext& ctx) {
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int consumed = 0;
        // The length and the consumed count are both needed: "#12345G" has 7 characters and yields
        // three numbers, but the last one stops at 5, so consumed is 6 and the text is refused.
        // With six digits alpha keeps its 255.
        const bool six =
            s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &consumed) == 3 && consumed == 7;
        const bool eight =
            s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &consumed) == 4 && consumed == 9;
        if (!six && !eight) return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        out = Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Three numbers leave alpha at 1. The size check above keeps ReadFloats within these four
        // places.
        float f[4] = {1, 1, 1, 1};
        if (!ReadFloats(v, f, v.size(), ctx, "colour")) return false;
        out = Color{f[0], f[1], f[2], f[3]};
        return true;
    }
    return ctx.Error("expected a colour (\"#RRGGBB\" or 3 to 4 numbers), found " + JsonKindName(v));
}

// Writes four numbers rather than hex, so channels are not rounded to steps of 1/255 and values
// above 1 survive.
nlohmann::json FieldCodec<Color>::Write(const Color& v, WriteContext&) {
    return nlohmann::json::array({v.r, v.g, v.b, v.a});
}

// Fields that v does not mention keep the value they already have in self. A bad or unknown field
// does not end the walk, so one pass can report several problems.
bool ReadFieldsInto(void* self, const nlohmann::json& v, FieldContext& ctx, const std::vector<FieldDesc>& fields,
                    const char* what) {
    if (!v.is_object()) return ctx.Error(std::string("expected a ") + what + " (an object), found " + JsonKindName(v));
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldDesc* field = nullptr;
        for (const auto& f : fields)
            if (f.name == it.key()) field = &f;
        ctx.fieldPath.push_back(it.key());
        // The call stands left of && so that it still runs after an earlier field has failed.
        if (!field) ok = ctx.Error("unknown field") && ok;
        else ok = field->read(self, it.value(), ctx) && ok;
        ctx.fieldPath.pop_back();
    }
    return ok;
}

bool ReadRefHeader(const nlohmann::json& v, FieldContext& ctx, RefFixup& fixup, bool& isNull) {
    isNull = false;
    if (v.is_null()) {
        isNull = true;
        return true;
    }
    if (!v.is_object()) return ctx.Error("expected a reference {\"ref\": id}, found " + JsonKindName(v));
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "ref" && it.key() != "component" && it.key() != "extern")
            return ctx.Error("unknown key '" + it.key() + "' in a reference");
    // 'extern' takes precedence: a 'ref' beside it is neither checked nor used.
    if (v.contains("extern")) {
        if (!v["extern"].is_number_unsigned()) return ctx.Error("'extern' must be an instance id");
        fixup.externId = v["extern"].get<uint64_t>();
    } else {
        if (!v.contains("ref") || !v["ref"].is_number_integer())
            return ctx.Error("a reference needs a whole-number 'ref'");
        fixup.localId = v["ref"].get<int>();
    }
    if (v.contains("component")) {
        if (!v["component"].is_string()) return ctx.Error("'component' must be a type name");
        fixup.componentName = v["component"].get<std::string>();
    }
    // The location is saved now because the field path will have been popped by the time the
    // reference is resolved.
    fixup.where = ctx.Where();
    return true;
}

nlohmann::json WriteRef(const Object* target, const SceneObject* owner, WriteContext& ctx) {
    nlohmann::json r = nlohmann::json::object();
    // LocalIdOf gives 0 for an object outside the tree being written, which leads to the instance
    // id form. Inside it, a Gate on object 7 becomes {"ref": 7, "component": "Gate"}.
    if (int id = ctx.LocalIdOf(owner)) {
        r["ref"] = id;
        if (target != owner) r["component"] = static_cast<const Component*>(target)->TypeName();
        // A component of a type that occurs twice on the object is told apart by its instance id below.
        if (target != owner) {
            int sameType = 0;
            for (const auto& c : owner->Components())
                if (c->TypeName() == static_cast<const Component*>(target)->TypeName()) ++sameType;
            // AssignComponentRef takes the first component that fits the name, so with two of a
            // type the name could lead to the wrong one.
            if (sameType > 1) {
                r.erase("ref");
                r.erase("component");
                r["extern"] = target->InstanceId();
            }
        }
    } else {
        r["extern"] = target->InstanceId();
    }
    return r;
}

// Tries the components in the object's order and stops at the first that tryAssign accepts. A
// given name must match the component's own TypeName exactly; an empty name lets the type test
// alone decide.
bool AssignComponentRef(SceneObject& target, const std::string& componentName, std::string& error,
                        const std::function<bool(Component*)>& tryAssign, const char* wanted) {
    for (const auto& c : target.Components()) {
        if (!componentName.empty() && c->TypeName() != componentName) continue;
        if (tryAssign(c.get())) return true;
    }
    error = componentName.empty()
                ? std::string("the referenced object has no component of the wanted type (") + wanted + ")"
                : "the referenced object has no component '" + componentName + "' of the wanted type";
    return false;
}

}  // namespace engine
