/*
 * Keeps what game code asks of a simulated body until the physics step uses it: forces are summed,
 * move targets stored and velocities replaced, and most of these calls also wake the body.
 * OnEnable hands the body to the physics system, and OnDisable and the destructor take it out
 * again through system_. Awake repairs mass and drag values that the step could not work with. The
 * codec and the registration at the top translate the public settings to and from JSON, with
 * constraint flags written as names.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

struct ConstraintName {
    const char* name;
    RigidbodyConstraints value;
};
// Groups before single flags, so writing prefers the short form.
constexpr std::array<ConstraintName, 10> kConstraintNames{{
    {"None", RigidbodyConstraints::None},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
}};

// Matches exact, case-sensitive names. On failure `out` keeps its old value.
bool ConstraintByName(const std::string& name, RigidbodyConstraints& out) {
    for (const auto& e : kConstraintNames)
        if (name == e.name) {
            out = e.value;
            return true;
        }
    return false;
}

std::string ConstraintNameList() {
    std::string s;
    for (const auto& e : kConstraintNames) s += (s.empty() ? "" : ", ") + std::string(e.name);
    return s;
}

}  // namespace

// A flag set: one name, a list of names, or the number of the bits.
template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string Kind() { return "constraint flags"; }
    static bool ReadName(const nlohmann::json& v, RigidbodyConstraints& out, FieldContext& ctx) {
        if (!v.is_string()) return ctx.Error("expected a constraint name, found " + JsonKindName(v));
        const auto name = v.get<std::string>();
        if (!ConstraintByName(name, out))
            return ctx.Error("unknown constraint \"" + name + "\" (one of " + ConstraintNameList() + ")");
        return true;
    }
    static bool Read(const nlohmann::json& v, RigidbodyConstraints& out, FieldContext& ctx) {
        if (v.is_array()) {
            // Collected in a local so that a bad item leaves `out` as it was. An empty list reads
            // as None, and repeated names do no harm because the flags are or-ed.
            RigidbodyConstraints all = RigidbodyConstraints::None;
            for (const auto& item : v) {
                RigidbodyConstraints one;
                if (!ReadName(item, one, ctx)) return false;
                all = all | one;
            }
            out = all;
            return true;
        }
        if (v.is_number_unsigned()) {
            const auto bits = v.get<uint64_t>();
            // Checked in 64 bits before the cast, so a large number cannot lose its high bits and
            // pass. FreezeAll is bits 1 to 6, or 126: 6 is accepted as FreezePositionX with
            // FreezePositionY, while 1 and 128 are refused.
            if ((bits & ~static_cast<uint64_t>(RigidbodyConstraints::FreezeAll)) != 0)
                return ctx.Error("constraint bits " + std::to_string(bits) + " name no constraint");
            out = static_cast<RigidbodyConstraints>(bits);
            return true;
        }
        return ReadName(v, out, ctx);
    }
    static nlohmann::json Write(RigidbodyConstraints v, WriteContext&) {
        // An exact match is written as a plain string; other sets become a list. FreezePositionX
        // with FreezeRotation (2 + 112 = 114) matches no entry, so the loop below takes
        // FreezeRotation, leaving 2, then FreezePositionX.
        for (const auto& e : kConstraintNames)
            if (e.value == v) return e.name;
        nlohmann::json a = nlohmann::json::array();
        RigidbodyConstraints left = v;
        for (const auto& e : kConstraintNames) {
            // None has to be skipped by hand: HasAll is true for an empty flag set, so it would
            // land in every list.
            if (e.value == RigidbodyConstraints::None || !HasAll(left, e.value)) continue;
            a.push_back(e.name);
            // Clearing the bits just written keeps a group's single flags from being listed after
            // the group.
            left = static_cast<RigidbodyConstraints>(static_cast<uint32_t>(left) & ~static_cast<uint32_t>(e.value));
        }
        return a;
    }
};

namespace {
// The constant exists for its initializer, which registers the component during static
// initialization. Velocities, pending forces and sleep state are not registered as fields.
const bool kRegisteredRigidbody = RegisterComponent<Rigidbody>("Rigidbody", [](FieldList<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold);
});

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (system_) system_->Remove(*this);
}

void Rigidbody::Awake() {
    // Built only for an error: a body first shown in play must not allocate.
    const auto where = [this] { return "Rigidbody on '" + GetTransform().Path() + "': field "; };
    // The negated comparison also catches NaN, which compares false with everything; infinity
    // needs the second test. The drag checks below use the same form.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("physics", where() + "'mass' must be positive (found " + std::to_string(mass) + "); 1 is used");
        mass = 1.0f;
    }
    if (!(drag >= 0.0f)) {
        Log::Error("physics", where() + "'drag' must not be negative; 0 is used");
        drag = 0.0f;
    }
    if (!(angularDrag >= 0.0f)) {
        Log::Error("physics", where() + "'angularDrag' must not be negative; 0 is used");
        angularDrag = 0.0f;
    }
}

void Rigidbody::OnEnable() {
    // Without a physics system the body stays outside the simulation, and system_ remains null.
    if (PhysicsSystem* p = PhysicsSystem::Find()) p->Add(*this);
}

void Rigidbody::OnDisable() {
    // Uses the stored pointer rather than Find, so the body leaves the system that holds it.
    if (system_) system_->Remove(*this);
}

// Mass is public and can change after Awake, so it is checked at each use. This keeps the impulse
// division in AddForce from dividing by zero.
float Rigidbody::EffectiveMass() const { return mass > 0.0f && std::isfinite(mass) ? mass : 1.0f; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // A NaN or infinite value is dropped and the old velocity stays. Zero is stored without a
    // wake-up, so stopping a sleeping body does not rouse it.
    if (!Finite(v)) return;
    velocity_ = v;
    if (physics::NonZero(v)) WakeUp();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) return;
    angularVelocity_ = w;
    if (physics::NonZero(w)) WakeUp();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic || !Finite(force) || !physics::NonZero(force)) return;
    // Force and Acceleration wait in separate sums, since only the first depends on mass. Impulse
    // is divided by the mass at the time of the call, so it can share a sum with VelocityChange:
    // at mass 2, an impulse of 10 adds 5.
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: velocityChange_ += force / EffectiveMass(); break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    WakeUp();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!Finite(position)) return;
    // Unlike forces, targets do not add up: a later call before the step replaces the earlier one.
    moveTarget_ = position;
    hasMoveTarget_ = true;
    WakeUp();
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    const float len = glm::length(rotation);
    // A quaternion of almost no length gives no usable direction. Others are scaled to unit
    // length, so (2, 0, 0, 0) is stored as (1, 0, 0, 0).
    if (!(len > 1e-6f) || !std::isfinite(len)) return;
    rotationTarget_ = rotation / len;
    hasRotationTarget_ = true;
    WakeUp();
}

glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }

glm::quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
    force_ = acceleration_ = velocityChange_ = glm::vec3(0.0f);
    restTime_ = 0.0f;
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    // The rest timer starts over, so time spent at rest before the wake-up does not count towards
    // the next sleep.
    restTime_ = 0.0f;
}

// Gives 0 for a frozen axis and 1 for a free one, so multiplying a vector by it removes the frozen
// parts. FreezePositionY alone gives (1, 0, 1).
glm::vec3 Rigidbody::PositionMask() const {
    return {Frozen(RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            Frozen(RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            Frozen(RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 Rigidbody::RotationMask() const {
    return {Frozen(RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            Frozen(RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            Frozen(RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

}  // namespace engine
