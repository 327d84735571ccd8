/*
 * Turns the JSON text of a scene or template file into a flat, shared list of objects that later
 * code can build from, and reports problems with the object and field they concern. Parse works in
 * one pass over the "objects" array: it checks the id, resolves the parent to an index among the
 * objects already accepted, then reads the remaining keys. Errors are collected while the pass
 * goes on, and a single new one makes the result an empty template. Component fields stay as JSON
 * here; they are read when the objects are created.
 */
#include "engine/scene/Template.h"

#include <map>

#include "engine/object/FieldCodec.h"
#include "engine/object/Registry.h"
#include "engine/resources/ContentJson.h"
#include "engine/scene/TemplateData.h"

namespace engine {

using nlohmann::json;

const std::string& Template::File() const {
    // An empty template has no data to refer into, so the returned reference needs a string that
    // outlives the call.
    static const std::string none;
    return data_ ? data_->file : none;
}

size_t Template::ObjectCount() const { return data_ ? data_->objects.size() : 0; }

namespace detail {

std::string PathOf(const std::vector<TemplateObject>& objects, size_t index) {
    std::vector<const std::string*> names;
    for (int i = static_cast<int>(index); i >= 0 && static_cast<size_t>(i) < objects.size();
         i = objects[static_cast<size_t>(i)].parentIndex)
        names.push_back(&objects[static_cast<size_t>(i)].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // The second test matters for an unnamed root: the names "" and "A" give "/A", while a
        // root alone gets no slash in front.
        if (!path.empty() || it != names.rbegin()) path += '/';
        path += **it;
    }
    return path;
}

}  // namespace detail

namespace {

bool ReadTransform(const json& t, detail::TemplateObject& o, FieldContext& ctx) {
    if (!t.is_object()) return ctx.Error("expected an object, found " + JsonKindName(t));
    bool ok = true;
    for (auto it = t.begin(); it != t.end(); ++it) {
        ctx.fieldPath = {"transform", it.key()};
        // The read stands to the left of ok, so it runs even after an earlier field failed and one
        // pass reports the errors of the later fields too. Absent keys leave the object's
        // defaults.
        if (it.key() == "position") ok = FieldCodec<glm::vec3>::Read(it.value(), o.position, ctx) && ok;
        else if (it.key() == "rotation") ok = FieldCodec<glm::quat>::Read(it.value(), o.rotation, ctx) && ok;
        else if (it.key() == "scale") ok = FieldCodec<glm::vec3>::Read(it.value(), o.scale, ctx) && ok;
        else ok = ctx.Error("unknown field") && ok;
    }
    ctx.fieldPath.clear();
    return ok;
}

}  // namespace

Template Template::Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    // The caller's list may already hold errors from elsewhere; only those added from here on
    // decide the result.
    const size_t errorsBefore = errors.size();
    json doc;
    if (std::string error; !ParseJson(text, file, doc, error)) {
        errors.push_back(error);
        return {};
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back(file + ": expected an object with an array \"objects\"");
        return {};
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") errors.push_back(file + ": unknown top-level key '" + it.key() + "'");

    auto data = std::make_shared<detail::TemplateData>();
    data->file = file;
    std::map<int, size_t> indexById;
    std::vector<int> depths;  // of each parsed object, a root being 1
    FieldContext ctx;
    ctx.file = file;
    ctx.errors = &errors;

    const json& list = doc["objects"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& j = list[i];
        detail::TemplateObject o;
        ctx.objectPath = "#" + std::to_string(i);
        ctx.fieldPath.clear();
        if (!j.is_object()) {
            ctx.Error("expected an object, found " + JsonKindName(j));
            continue;
        }
        if (j.contains("name") && j["name"].is_string()) o.name = j["name"].get<std::string>();
        if (!o.name.empty()) ctx.objectPath = o.name;
        ctx.fieldPath = {"id"};
        // Compared as 64-bit before it is read as int, so a number too large for int is refused,
        // not cut down. Zero is refused too, since World::Build takes a reference with local id 0
        // as one to an object outside the template.
        if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<int64_t>() <= 0 ||
            j["id"].get<int64_t>() > 1'000'000'000) {
            ctx.Error("every object needs a positive whole-number id");
            continue;
        }
        o.id = j["id"].get<int>();
        if (indexById.count(o.id)) {
            ctx.Error("the id " + std::to_string(o.id) + " is used twice");
            continue;
        }
        if (j.contains("parent") && !j["parent"].is_null()) {
            ctx.fieldPath = {"parent"};
            const json& p = j["parent"];
            // Looking only among the ids accepted so far makes a parent precede its children and
            // rules out cycles: an object cannot name itself or a later one. If the parent was
            // skipped for an error, its children are reported here as well.
            auto found = p.is_number_integer() ? indexById.find(p.get<int>()) : indexById.end();
            if (found == indexById.end()) {
                ctx.Error("the parent must be the id of an object listed earlier");
                continue;
            }
            o.parentIndex = static_cast<int>(found->second);
            // Depth counts a root as 1, so with a limit of 1000 a parent at depth 999 may still
            // take a child and one at 1000 may not.
            if (depths[found->second] >= kMaxObjectDepth) {
                // The whole path would be a thousand names long: its root and the last two tell where.
                size_t root = found->second;
                while (data->objects[root].parentIndex >= 0)
                    root = static_cast<size_t>(data->objects[root].parentIndex);
                ctx.objectPath = data->objects[root].name + "/.../" + data->objects[found->second].name + "/" + o.name;
                ctx.Error("the object tree is deeper than " + std::to_string(kMaxObjectDepth) + " levels");
                // Everything below fails the same way: stop instead of repeating it per object.
                return {};
            }
        }
        const int depth = o.parentIndex >= 0 ? depths[static_cast<size_t>(o.parentIndex)] + 1 : 1;
        if (o.parentIndex >= 0) {
            ctx.objectPath = detail::PathOf(data->objects, static_cast<size_t>(o.parentIndex));
            ctx.objectPath += '/';
            ctx.objectPath += o.name;
        } else {
            ctx.objectPath = o.name;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            ctx.fieldPath = {key};
            if (key == "id" || key == "parent") continue;
            if (key == "name") {
                if (!v.is_string()) ctx.Error("expected a text, found " + JsonKindName(v));
            } else if (key == "tag") {
                FieldCodec<std::string>::Read(v, o.tag, ctx);
            } else if (key == "layer") {
                // A name is only stored, because the names belong to the World and are looked up
                // when the tree is built; a number is taken directly.
                if (v.is_string()) o.layerName = v.get<std::string>();
                else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32)
                    o.layer = v.get<int>();
                else ctx.Error("expected a layer name or a number 0 to 31");
            } else if (key == "active") {
                FieldCodec<bool>::Read(v, o.active, ctx);
            } else if (key == "transform") {
                ReadTransform(v, o, ctx);
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx.Error("expected an array, found " + JsonKindName(v));
                    continue;
                }
                for (size_t c = 0; c < v.size(); ++c) {
                    ctx.fieldPath = {"components[" + std::to_string(c) + "]"};
                    const json& cj = v[c];
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        ctx.Error("a component needs a \"type\" name");
                        continue;
                    }
                    const std::string typeName = cj["type"].get<std::string>();
                    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
                    if (!type || !type->create) {
                        ctx.Error(type ? "the component type '" + typeName + "' cannot be created (abstract)"
                                       : "unknown component type '" + typeName + "'");
                        continue;
                    }
                    detail::TemplateComponent tc;
                    tc.type = type;
                    // What remains after "type" and "enabled" are taken out is just the
                    // component's own field values, which World::Build reads by the type's field
                    // list.
                    tc.fields = cj;
                    tc.fields.erase("type");
                    if (tc.fields.contains("enabled")) {
                        ctx.fieldPath = {typeName, "enabled"};
                        FieldCodec<bool>::Read(tc.fields["enabled"], tc.enabled, ctx);
                        tc.fields.erase("enabled");
                    }
                    o.components.push_back(std::move(tc));
                }
            } else {
                ctx.Error("unknown field");
            }
        }
        // The size before the push is this object's index. It can be lower than i, because skipped
        // entries take no slot; depths grows in step with the objects for the same reason. An
        // object with a bad field is still added, so its children can resolve their parent.
        indexById.emplace(o.id, data->objects.size());
        depths.push_back(depth);
        data->objects.push_back(std::move(o));
    }
    if (errors.size() != errorsBefore) return {};
    return Template(std::move(data));
}

}  // namespace engine
