#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/object/Object.h"

namespace engine {

struct AnimationClip;
struct AnimationCurve;
struct FieldContext;
class SceneObject;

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

// A state of an animator: a name and, optionally, the clip it plays.
struct AnimatorState {
    std::string name;
    std::string clip;     // a clip file "Animations/<clip>.json"; empty: the state moves nothing
    float speed = 1.0f;   // times the animator's speed
    std::string trigger;  // a Trigger parameter that starts this state when set
    std::string next;     // the state played once a non-looping clip has ended; empty: hold
    std::shared_ptr<const AnimationClip> loaded;  // read with the content

    AnimatorState() = default;
    AnimatorState(std::string stateName) : name(std::move(stateName)) {}  // NOLINT: a name is a state
    AnimatorState(const char* stateName) : name(stateName) {}             // NOLINT
};

// A state machine that plays clips: one state is current, its clip's curves drive the
// transforms and UI values of the animator's object and its descendants, and the state time
// advances by speed while the animator is enabled. Curves are bound to their targets once;
// a frame allocates nothing. Values a clip drives are given back to the pose they had when
// bound as soon as a state that does not drive them is played.
//
// Content: {"type": "Animator", "speed": 1, "cullDistance": 150, "defaultState": "walk",
//   "states": ["idle", {"name": "walk", "clip": "EnemyWalk"}, {"name": "hit", "clip": "EnemyHit",
//              "trigger": "hit", "next": "walk", "speed": 1.5}],
//   "parameters": [{"name": "isLeft", "type": "Bool"}, {"name": "hit", "type": "Trigger"}]}
// A state given as a text has no clip. docs/engine-systems.md has the clip format.
class Animator : public Component {
public:
    float speed = 1.0f;
    // Beyond this distance from the world's view point the clip is not evaluated (its time runs
    // on, so it is in step again when it comes near); 0: always evaluated.
    float cullDistance = 0.0f;
    std::vector<AnimatorState> states;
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
    // A trigger that a state names starts that state from its beginning and is used up;
    // any other stays set until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches to the state; playing the current state again does not restart it.
    // An unknown state is logged and the current one kept.
    void Play(std::string_view stateName);
    // Starts the state at a point of its clip (0 its beginning, 1 its end), also when current.
    void Play(std::string_view stateName, float normalizedTime);
    bool HasState(std::string_view stateName) const { return StateIndex(stateName) >= 0; }
    const std::string& CurrentStateName() const { return current_; }
    bool IsInState(std::string_view stateName) const { return current_ == stateName; }
    // The state played on wake: defaultState, else the first.
    std::string_view DefaultStateName() const;
    // Seconds spent in the current state, scaled by speed.
    float StateTime() const { return stateTime_; }
    // The current state's clip, or null.
    const AnimationClip* CurrentClip() const;

    void Awake() override;
    void Update() override;

    // Content checks that need the built tree: clip paths and properties, state names. Also
    // binds the clips' curves to that tree, so that waking allocates nothing.
    static void CheckBuilt(Component& self, FieldContext& ctx);

private:
    static constexpr uint8_t kCullCheckFrames = 8;
    bool FarFromView();
    bool far_ = false;
    uint8_t cullCheckIn_ = 0;
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    // The values one clip target can have driven, by the target's kind.
    struct Track {
        int kind = 0;                 // ClipTargetKind
        Ref<SceneObject> object;      // the target
        Ref<Component> component;     // its Graphic, Image or RectTransform (UI kinds)
        std::array<float, 9> rest{};  // the pose when bound
        std::array<float, 9> value{};
        uint16_t animated = 0;  // slots some clip drives
        uint16_t driven = 0;    // slots the current clip drives
    };
    struct Binding {
        const AnimationCurve* curve = nullptr;
        int track = 0;
        int slot = 0;
    };
    struct StateBindings {
        uint32_t begin = 0;
        uint32_t end = 0;
    };

    int IndexOf(std::string_view name) const;
    int StateIndex(std::string_view stateName) const;
    // The parameter's index when it exists and has one of the types; else -1 after a warning.
    int Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b, const char* wanted) const;
    Value& ValueAt(int index);
    Value DefaultOf(int index) const;

    // Problems are logged when `report` (the content check reports them itself).
    void Bind(bool report = true);
    void Enter(int state, float stateTime);
    void Evaluate();
    void Apply(Track& track);

    std::vector<Value> values_;  // parallel to parameters, filled on first use
    std::string current_;
    int currentIndex_ = -1;
    float stateTime_ = 0.0f;
    bool bound_ = false;
    bool posed_ = false;  // the pose shows the current state at stateTime_
    std::vector<Track> tracks_;
    std::vector<Binding> bindings_;
    std::vector<StateBindings> stateBindings_;                      // parallel to states
    std::vector<std::shared_ptr<const AnimationClip>> boundClips_;  // what bindings_ point into
};

}  // namespace engine
