/*
 * Maps C++ fields to JSON and back. A FieldList turns member pointers into type-erased FieldDesc
 * entries, whose read and write functions call the FieldCodec chosen at compile time for the
 * member's type; codecs for arrays and records call the codecs of their parts. Component
 * descriptions are stored in the registry by RegisterComponent, record descriptions in
 * RecordFields. Reading shares a FieldContext that carries the current path, the errors and the
 * references still to be set, while writing shares a WriteContext that maps objects to local ids.
 */
#pragma once
// Reading and writing designer-set fields. Included by the .cpp files that
// register component types and by the content loader; keep it out of headers.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/Registry.h"
#include "engine/object/SceneObject.h"

namespace engine {

class World;

// A reference to another object (or a component on it) waiting until every
// object of the file exists.
struct RefFixup {
    // Used when externId was not given; ReadRefHeader fills one of the two and leaves the other 0.
    int localId = 0;
    uint64_t externId = 0;      // when the reference points outside a cloned tree
    std::string componentName;  // optional: the registered type to take from the target
    std::string where;          // error location
    // Sets the waiting Ref once the target is known. It holds a raw pointer to that Ref, so the
    // object or array element containing it must not move or be destroyed before the call.
    std::function<bool(SceneObject& target, const std::string& componentName, std::string& error)> assign;
};

// State passed along through one read. fieldPath works as a stack: whoever descends into a field
// or element pushes its name first and pops it afterwards, so that Error can name the exact place.
struct FieldContext {
    std::string file;
    std::string objectPath;
    std::vector<std::string> fieldPath;
    // May be null, in which case failures show only in the return values.
    std::vector<std::string>* errors = nullptr;
    std::vector<RefFixup> fixups;

    std::string Where() const;
    bool Error(const std::string& message);  // records "file: object 'path': field 'a.b': message"; returns false
};

struct WriteContext {
    std::map<const Object*, int> localIds;  // objects inside the tree being written
    // Returns 0 for an object not in the map, so 0 cannot serve as a real id.
    int LocalIdOf(const Object* o) const {
        auto it = localIds.find(o);
        return it == localIds.end() ? 0 : it->second;
    }
};

template <class T, class = void>
struct FieldCodec;  // specialised below; a missing specialisation is a compile error

template <class T>
concept HasDescribeFields = requires {
    &T::DescribeFields;
};

// Asks for an EnumEntries overload found beside the enum, so an enum without one fails this test.
template <class T>
concept HasEnumEntries = std::is_enum_v<T> && requires(T t) {
    EnumEntries(t);
};

std::string JsonKindName(const nlohmann::json& v);
// A number as content writes it, for field errors: "-3", "0.5", "1e+06".
std::string FieldNumberText(double value);

// Collects the fields of T into a vector owned by the caller, which has to outlive the list. Calls
// chain, and a name described twice keeps its first place but takes the later description.
template <class T>
class FieldList {
public:
    explicit FieldList(std::vector<FieldDesc>& out) : out_(out) {}

    template <class M>
    FieldList& Field(const char* name, M T::*member) {
        FieldDesc d;
        d.name = name;
        // Only the codec's Kind is asked for here, which does not build RecordFields, so a record
        // may hold an array of its own type.
        d.kind = FieldCodec<M>::Kind();
        // self must be the address of a T, since the void* is cast straight back; the address of a
        // base subobject may differ. Component callers get it from ComponentType::self, and
        // Inherit adjusts it for base fields.
        d.read = [member](void* self, const nlohmann::json& v, FieldContext& ctx) {
            return FieldCodec<M>::Read(v, static_cast<T*>(self)->*member, ctx);
        };
        d.write = [member](const void* self, nlohmann::json& out, WriteContext& ctx) {
            out = FieldCodec<M>::Write(static_cast<const T*>(self)->*member, ctx);
        };
        Replace(std::move(d));
        return *this;
    }

    // The fields of a registered base component class, or of a record base with DescribeFields.
    template <class Base>
    FieldList& Inherit();

private:
    void Replace(FieldDesc d) {
        // Replacing in place keeps names unique, which the look-up in ReadFieldsInto and the keys
        // of a written object rely on.
        for (auto& f : out_)
            if (f.name == d.name) {
                f = std::move(d);
                return;
            }
        out_.push_back(std::move(d));
    }
    std::vector<FieldDesc>& out_;
};

template <class T>
bool ReadRecord(const nlohmann::json& v, T& value, FieldContext& ctx, const std::vector<FieldDesc>& fields);

// ---- scalars ----
template <>
struct FieldCodec<bool> {
    static std::string Kind() { return "bool"; }
    static bool Read(const nlohmann::json& v, bool& out, FieldContext& ctx) {
        if (!v.is_boolean()) return ctx.Error("expected a bool, found " + JsonKindName(v));
        out = v.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v, WriteContext&) { return v; }
};

// Accepts JSON integers only, so 2.0 is refused because it is stored as a float. The range is
// checked against T before the cast: for a uint8_t, 300 and -1 are both errors instead of wrapping
// to 44 and 255.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Kind() { return std::is_unsigned_v<T> ? "unsigned int" : "int"; }
    static bool Read(const nlohmann::json& v, T& out, FieldContext& ctx) {
        if (v.is_number_integer()) {
            // Parsed non-negative numbers are stored as unsigned. They are compared as uint64_t,
            // because values above the int64_t maximum would not survive the signed path.
            if (v.is_number_unsigned()) {
                const auto u = v.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return ctx.Error("number out of range");
                out = static_cast<T>(u);
                return true;
            }
            const auto i = v.get<int64_t>();
            // A JSON value built from a signed C++ integer gets here even when positive, hence the
            // upper check. The i > 0 test comes first because a negative number cast to uint64_t
            // would look huge and be refused.
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return ctx.Error("number out of range");
            out = static_cast<T>(i);
            return true;
        }
        return ctx.Error("expected a whole number, found " + JsonKindName(v));
    }
    static nlohmann::json Write(T v, WriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Kind() { return "float"; }
    static bool Read(const nlohmann::json& v, T& out, FieldContext& ctx) {
        // Whole numbers are accepted too, so content may write 2 for 2.0.
        if (!v.is_number()) return ctx.Error("expected a number, found " + JsonKindName(v));
        out = v.get<T>();
        return true;
    }
    static nlohmann::json Write(T v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string Kind() { return "text"; }
    static bool Read(const nlohmann::json& v, std::string& out, FieldContext& ctx) {
        if (!v.is_string()) return ctx.Error("expected a text, found " + JsonKindName(v));
        out = v.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

bool ReadFloats(const nlohmann::json& v, float* out, size_t n, FieldContext& ctx, const char* what);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Kind() { return "vec" + std::to_string(N); }
    static bool Read(const nlohmann::json& v, V& out, FieldContext& ctx) {
        // Read into a local array first, so a failed read leaves out unchanged.
        float f[N];
        if (!ReadFloats(v, f, N, ctx, "vector")) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static nlohmann::json Write(const V& v, WriteContext&) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Stored as three euler angles in degrees. Several triples can describe the same rotation, so the
// numbers written may differ from those once read.
template <>
struct FieldCodec<glm::quat> {
    static std::string Kind() { return "rotation (euler degrees)"; }
    static bool Read(const nlohmann::json& v, glm::quat& out, FieldContext& ctx);
    static nlohmann::json Write(const glm::quat& v, WriteContext&);
};

template <>
struct FieldCodec<Color> {
    static std::string Kind() { return "colour"; }
    static bool Read(const nlohmann::json& v, Color& out, FieldContext& ctx);
    static nlohmann::json Write(const Color& v, WriteContext&);
};

// ---- enumerations by name: declare `std::span<const EnumEntry<E>> EnumEntries(E)` beside the enum ----
template <class E>
struct EnumEntry {
    const char* name;
    E value;
};

// Returns the first entry with this value. If two names share a value, both can be read but only
// the first is written; a value with no entry gives "?".
template <class E>
const char* EnumName(E value) {
    for (const auto& e : EnumEntries(E{}))
        if (e.value == value) return e.name;
    return "?";
}

// Enums travel by name, so reordering or renumbering the values leaves content valid, while
// renaming an entry does not. A number is refused even if it equals a valid value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Kind() { return "enum"; }
    static bool Read(const nlohmann::json& v, E& out, FieldContext& ctx) {
        if (v.is_string()) {
            const auto name = v.get<std::string>();
            for (const auto& e : EnumEntries(E{}))
                if (name == e.name) {
                    out = e.value;
                    return true;
                }
            std::string names;
            // The message lists the accepted names, such as "one of Open, Closed", in the order of
            // the entries.
            for (const auto& e : EnumEntries(E{})) names += (names.empty() ? "" : ", ") + std::string(e.name);
            return ctx.Error("unknown name \"" + name + "\" (one of " + names + ")");
        }
        return ctx.Error("expected an enumeration name, found " + JsonKindName(v));
    }
    static nlohmann::json Write(E v, WriteContext&) { return EnumName(v); }
};

// ---- arrays ----
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Kind() { return "array of " + FieldCodec<T>::Kind(); }
    static bool Read(const nlohmann::json& v, std::vector<T>& out, FieldContext& ctx) {
        if (!v.is_array()) return ctx.Error("expected an array, found " + JsonKindName(v));
        // Sized first so that references recorded into elements stay valid.
        out.clear();
        // Elements start out value-initialised, so a record element that leaves out a field gets
        // the default of its type, not what the array held before.
        out.resize(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
            // Read comes before ok so that later elements are still checked after a bad one. A
            // failed array keeps its full length.
            ok = FieldCodec<T>::Read(v[i], out[i], ctx) && ok;
            ctx.fieldPath.pop_back();
        }
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& v, WriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// ---- nested records: a struct with `static void DescribeFields(FieldList<T>&)` ----
template <class T>
const std::vector<FieldDesc>& RecordFields() {
    // Built on first use and kept for the rest of the program, so callers may hold on to the
    // reference. The language makes this initialisation happen once even with several threads.
    static const std::vector<FieldDesc> fields = [] {
        std::vector<FieldDesc> f;
        FieldList<T> list(f);
        T::DescribeFields(list);
        return f;
    }();
    return fields;
}

bool ReadFieldsInto(void* self, const nlohmann::json& v, FieldContext& ctx, const std::vector<FieldDesc>& fields,
                    const char* what);

template <class T>
struct FieldCodec<T, std::enable_if_t<HasDescribeFields<T>>> {
    static std::string Kind() { return "record"; }
    static bool Read(const nlohmann::json& v, T& out, FieldContext& ctx) {
        // Updates the record in place: keys missing from the JSON leave their members as they
        // were, and unknown keys are errors.
        return ReadFieldsInto(&out, v, ctx, RecordFields<T>(), "record");
    }
    static nlohmann::json Write(const T& v, WriteContext& ctx) {
        nlohmann::json o = nlohmann::json::object();
        // o[f.name] creates the entry and the field's write function fills it through the
        // reference.
        for (const auto& f : RecordFields<T>()) f.write(&v, o[f.name], ctx);
        return o;
    }
};

// ---- references to objects and components of the same file: {"ref": id, "component": "Gate"} ----
bool ReadRefHeader(const nlohmann::json& v, FieldContext& ctx, RefFixup& fixup, bool& isNull);
// owner is the object itself for an object reference and the component's object otherwise; target
// is treated as a Component whenever the two differ.
nlohmann::json WriteRef(const Object* target, const SceneObject* owner, WriteContext& ctx);
bool AssignComponentRef(SceneObject& target, const std::string& componentName, std::string& error,
                        const std::function<bool(Component*)>& tryAssign, const char* wanted);

// Reading cannot set the reference at once, because its target may come later in the file. Read
// therefore checks the form and queues a fixup, and the target's type is tested only when that
// fixup runs. T is either SceneObject or a component class.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Kind() {
        if constexpr (std::is_same_v<T, SceneObject>) return "object reference";
        else return "component reference";
    }
    static bool Read(const nlohmann::json& v, Ref<T>& out, FieldContext& ctx) {
        // Cleared first, so after null, an error or an unresolved fixup no earlier target remains.
        out.Reset();
        RefFixup fixup;
        bool isNull = false;
        if (!ReadRefHeader(v, ctx, fixup, isNull)) return false;
        if (isNull) return true;
        // The fixup writes through this address later, which is why the array codec sizes its
        // vector before reading the elements.
        Ref<T>* target = &out;
        fixup.assign = [target](SceneObject& o, const std::string& componentName, std::string& error) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                if (!componentName.empty()) {
                    error = "an object reference names a component";
                    return false;
                }
                *target = Ref<T>(&o);
                return true;
            } else {
                return AssignComponentRef(
                    o, componentName, error,
                    [target](Component* c) {
                        // Tests the real class, so a component derived from T is accepted as well.
                        if (auto* t = dynamic_cast<T*>(c)) {
                            *target = Ref<T>(t);
                            return true;
                        }
                        return false;
                    },
                    typeid(T).name());
            }
        };
        ctx.fixups.push_back(std::move(fixup));
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v, WriteContext& ctx) {
        T* t = v.Get();
        // An empty reference is written as null, which Read accepts as empty.
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return WriteRef(t, t, ctx);
        else return WriteRef(t, &static_cast<Component*>(t)->GameObject(), ctx);
    }
};

// Copies the fields of Base into this list. Call it before describing fields that override a base
// field, since a later description replaces an earlier one of the same name.
template <class T>
template <class Base>
FieldList<T>& FieldList<T>::Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const std::vector<FieldDesc>* base = nullptr;
    // A record base describes itself; a component base is looked up in the registry by its class.
    if constexpr (HasDescribeFields<Base>) base = &RecordFields<Base>();
    else if (const ComponentType* t = ComponentRegistry::Instance().Find(typeid(Base))) base = &t->fields;
    // A base that is not found adds no fields and raises no error, so a component base has to be
    // registered before this runs.
    if (!base) return *this;
    for (const FieldDesc& f : *base) {
        // The copy keeps name and kind. Only read and write are wrapped, and the wrappers own
        // copies of the base functions, so they do not depend on the base's list.
        FieldDesc d = f;
        auto read = f.read;
        auto write = f.write;
        d.read = [read](void* self, const nlohmann::json& v, FieldContext& ctx) {
            // The base functions expect the address of a Base. Going through T* lets the compiler
            // shift the pointer when Base does not sit at the start of T.
            return read(static_cast<Base*>(static_cast<T*>(self)), v, ctx);
        };
        d.write = [write](const void* self, nlohmann::json& out, WriteContext& ctx) {
            write(static_cast<const Base*>(static_cast<const T*>(self)), out, ctx);
        };
        Replace(std::move(d));
    }
    return *this;
}

struct ComponentOptions {
    // Copied into the type's entry in the registry.
    int executionOrder = 0;
    // Run once the tree is built and its references are set (see ComponentType::checkBuilt).
    void (*checkBuilt)(Component& component, FieldContext& ctx) = nullptr;
};

// Registers a component type. Call once per type from its .cpp file:
//   const bool kRegistered = RegisterComponent<Gate>("Gate", [](FieldList<Gate>& f) { f.Field("GateInfo", &Gate::GateInfo); });
template <class T>
bool RegisterComponent(std::string name, std::function<void(FieldList<T>&)> describe = {},
                       ComponentOptions options = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    return ComponentRegistry::Instance().Add(
        std::move(name), typeid(T), [describe = std::move(describe), options](ComponentType& type) {
            // An abstract class, or one without a default constructor, gets no create function but
            // can still be registered, for example to pass its fields on through Inherit.
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
            // Gives the void* that the field functions cast back to T*. Passing the Component*
            // itself would be wrong wherever Component is not at the start of T.
            type.self = [](Component* c) -> void* { return static_cast<T*>(c); };
            type.executionOrder = options.executionOrder;
            type.checkBuilt = options.checkBuilt;
            // Worked out from the overrides of T at compile time: a class that overrides only
            // Update gets the value 2.
            type.frameHooks = DeclaredFrameHooks<T>();
            // Without a description the type is registered with no fields added here.
            if (describe) {
                FieldList<T> list(type.fields);
                describe(list);
            }
        });
}

}  // namespace engine
