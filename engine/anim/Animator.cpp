/*
 * Holds an animator's typed parameters and its current state, without any transitions between
 * states. Setters and getters resolve a name through Lookup, which checks the type, and then use
 * the value at the same index in values_. That vector is filled from the parameter defaults by the
 * first successful setter; until then getters answer from the defaults. Awake picks the starting
 * state unless Play already did, and Update only advances the state time.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
constexpr EnumEntry<AnimatorParameterType> kParameterTypes[] = {
    {"Float", AnimatorParameterType::Float},
    {"Int", AnimatorParameterType::Int},
    {"Bool", AnimatorParameterType::Bool},
    {"Trigger", AnimatorParameterType::Trigger},
};

// Registration happens as this constant is initialized, before any code asks for the component by
// name. The strings are the keys used in content, so renaming one breaks existing data.
const bool kRegisteredAnimator = RegisterComponent<Animator>("Animator", [](FieldList<Animator>& f) {
    f.Field("speed", &Animator::speed)
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("parameters", &Animator::parameters);
});
}  // namespace

std::span<const EnumEntry<AnimatorParameterType>> EnumEntries(AnimatorParameterType) { return kParameterTypes; }

// Each parameter carries a default for every kind, but only the one matching its type is read; a
// trigger ignores them all.
void AnimatorParameter::DescribeFields(FieldList<AnimatorParameter>& f) {
    f.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
}

// A linear search by exact name; with duplicate names only the first parameter can be reached.
int Animator::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts either of two types so that GetBool can read triggers too; callers that want a single
// type pass it twice. The text in wanted is used only for the warning.
int Animator::Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b,
                     const char* wanted) const {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("anim", ToString() + ": no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const AnimatorParameterType t = parameters[static_cast<size_t>(index)].type;
    if (t != a && t != b) {
        Log::Warning("anim", ToString() + ": parameter \"" + std::string(name) + "\" is a " + EnumName(t) +
                                 ", not a " + wanted);
        return -1;
    }
    return index;
}

Animator::Value Animator::DefaultOf(int index) const {
    const AnimatorParameter& p = parameters[static_cast<size_t>(index)];
    // A trigger starts unset even when its content gives defaultBool as true.
    return Value{p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Trigger ? false : p.defaultBool};
}

// The index must come from Lookup, since it is not checked here. With three parameters and no
// values yet, asking for index 1 creates all three and returns the second. Values belong to
// positions, so once they exist, parameters may be appended but not inserted, removed or
// reordered. The reference holds until values_ next grows.
Animator::Value& Animator::ValueAt(int index) {
    // Parameters may be added in code after the first use; new ones start at their defaults.
    while (values_.size() < parameters.size()) values_.push_back(DefaultOf(static_cast<int>(values_.size())));
    return values_[static_cast<size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Lookup(name, AnimatorParameterType::Bool, AnimatorParameterType::Bool, "Bool");
    if (i >= 0) ValueAt(i).b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger, "Bool");
    if (i < 0) return false;
    // A const getter cannot fill values_, so a parameter that has no value yet is answered from
    // its default.
    return static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)].b : DefaultOf(i).b;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Lookup(name, AnimatorParameterType::Float, AnimatorParameterType::Float, "Float");
    if (i >= 0) ValueAt(i).f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Float, AnimatorParameterType::Float, "Float");
    if (i < 0) return 0.0f;
    return static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)].f : DefaultOf(i).f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = Lookup(name, AnimatorParameterType::Int, AnimatorParameterType::Int, "Int");
    if (i >= 0) ValueAt(i).i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterType::Int, AnimatorParameterType::Int, "Int");
    if (i < 0) return 0;
    return static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)].i : DefaultOf(i).i;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "Trigger");
    // Triggers share the bool slot, which is why GetBool can read them; the type check in Lookup
    // keeps SetBool from writing one.
    if (i >= 0) ValueAt(i).b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "Trigger");
    if (i >= 0) ValueAt(i).b = false;
}

bool Animator::HasState(std::string_view stateName) const {
    return std::find(states.begin(), states.end(), stateName) != states.end();
}

void Animator::Play(std::string_view stateName) {
    if (!HasState(stateName)) {
        Log::Warning("anim", ToString() + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    // Returns before the time is reset, so calling Play with the same state every frame lets its
    // time run on.
    if (current_ == stateName) return;
    current_ = std::string(stateName);
    stateTime_ = 0.0f;
}

// Starts in defaultState if it is listed, otherwise in the first state. A default that is not
// listed is logged as an error and still falls back to the first state; with no states the current
// name stays empty.
void Animator::Awake() {
    if (!current_.empty()) return;  // played before it woke
    if (!defaultState.empty() && !HasState(defaultState))
        Log::Error("anim", ToString() + ": the default state \"" + defaultState + "\" is not one of its states");
    if (!defaultState.empty() && HasState(defaultState)) current_ = defaultState;
    else if (!states.empty()) current_ = states.front();
}

void Animator::Update() { stateTime_ += CurrentTime().deltaTime * speed; }

}  // namespace engine
