#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"

namespace engine {


enum class AnimatorParameterType { Float, Int, Bool, Trigger };
std::span<const EnumEntry<AnimatorParameterType>> EnumEntries(AnimatorParameterType);

// One parameter of an animator, in the order the designer listed them.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    static void DescribeFields(FieldList<AnimatorParameter>& f);
};

// A skeletal animation state machine as the game drives it: named states, one
// of them current, typed parameters and a playback speed. Poses are not
// computed; the state time advances by speed while the animator is enabled.
//
// Content: {"type": "Animator", "speed": 1, "states": ["walk_left", "walk_right"],
// "defaultState": "walk_left", "parameters": [{"name": "isLeft", "type": "Bool"}]}
class Animator : public Component {
public:
    float speed = 1.0f;
    std::vector<std::string> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorParameter> parameters;

    int ParameterCount() const { return static_cast<int>(parameters.size()); }
    bool HasParameter(std::string_view name) const { return IndexOf(name) >= 0; }

    // Unknown names and wrong types are logged as warnings and change nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also reads a trigger
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until reset (no transitions consume it here).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches to the state; playing the current state again does not restart it.
    // An unknown state is logged and the current one kept.
    void Play(std::string_view stateName);
    bool HasState(std::string_view stateName) const;
    const std::string& CurrentStateName() const { return current_; }
    bool IsInState(std::string_view stateName) const { return current_ == stateName; }
    // Seconds spent in the current state, scaled by speed.
    float StateTime() const { return stateTime_; }

    void Awake() override;
    void Update() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    int IndexOf(std::string_view name) const;
    // The parameter's index when it exists and has one of the types; else -1 after a warning.
    int Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b, const char* wanted) const;
    Value& ValueAt(int index);
    Value DefaultOf(int index) const;

    std::vector<Value> values_;  // parallel to parameters, filled on first use
    std::string current_;
    float stateTime_ = 0.0f;
};

}  // namespace engine
