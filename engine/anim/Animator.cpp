// Index: parameter registration and codecs · parameters · states and triggers · binding clip
// curves to their targets · evaluation · content checks of the built tree.
#include "engine/anim/Animator.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A state is its name alone ("walk") or a record ({"name": "walk", "clip": "EnemyWalk"}).
template <>
struct FieldCodec<AnimatorState> {
    static std::string Kind() { return "animator state"; }
    static bool Read(const nlohmann::json& v, AnimatorState& out, FieldContext& ctx);
    static nlohmann::json Write(const AnimatorState& v, WriteContext&);
};

namespace {
// The texts are what a parameter's "type" holds in content, so changing one breaks the files that
// use it. EnumEntries further down hands out a span over this array, which is valid for the whole
// run because the array has static storage.
constexpr EnumEntry<AnimatorParameterType> kParameterTypes[] = {
    {"Float", AnimatorParameterType::Float},
    {"Int", AnimatorParameterType::Int},
    {"Bool", AnimatorParameterType::Bool},
    {"Trigger", AnimatorParameterType::Trigger},
};

// The initializer runs during static initialization, so the type is registered without any
// explicit call. The field names are the keys of the content form. CheckBuilt is passed as the
// hook that checks the finished tree and binds the curves to it.
const bool kRegisteredAnimator = RegisterComponent<Animator>(
    "Animator",
    [](FieldList<Animator>& f) {
        f.Field("speed", &Animator::speed)
            .Field("cullDistance", &Animator::cullDistance)
            .Field("states", &Animator::states)
            .Field("defaultState", &Animator::defaultState)
            .Field("parameters", &Animator::parameters);
    },
    ComponentOptions{.checkBuilt = &Animator::CheckBuilt});

// Slots of a track's values: transforms use all nine, UI kinds the first few.
int SlotOf(ClipProperty p) {
    // Slot numbers have a meaning only within one target kind: PositionX, ColorR, FillAmount and
    // AnchoredX all share slot 0 and never collide, because a track holds a single kind. ReadPose
    // and Apply index the same array by these numbers, so the three must change together.
    switch (p) {
        case ClipProperty::PositionX: return 0;
        case ClipProperty::PositionY: return 1;
        case ClipProperty::PositionZ: return 2;
        case ClipProperty::RotationX: return 3;
        case ClipProperty::RotationY: return 4;
        case ClipProperty::RotationZ: return 5;
        case ClipProperty::ScaleX: return 6;
        case ClipProperty::ScaleY: return 7;
        case ClipProperty::ScaleZ: return 8;
        case ClipProperty::ColorR: return 0;
        case ClipProperty::ColorG: return 1;
        case ClipProperty::ColorB: return 2;
        case ClipProperty::Alpha: return 3;
        case ClipProperty::FillAmount: return 0;
        case ClipProperty::AnchoredX: return 0;
        case ClipProperty::AnchoredY: return 1;
        case ClipProperty::SizeX: return 2;
        case ClipProperty::SizeY: return 3;
    }
    return 0;
}

// Bit n stands for slot n of SlotOf. Position is slots 0 to 2 (0x7), rotation the same three bits
// shifted by 3 (0x38), scale shifted by 6 (0x1C0). Apply uses the masks to skip a whole group that
// no curve drives.
constexpr uint16_t kPositionSlots = 0x7;
constexpr uint16_t kRotationSlots = 0x38;
constexpr uint16_t kScaleSlots = 0x1C0;

// For example, mask 0x38 and slot 4: 0x38 >> 4 is 3, whose lowest bit is set, so the slot is in
// the mask.
bool Has(uint16_t mask, int slot) { return (mask >> slot) & 1u; }

// The values of a target as a track holds them.
void ReadPose(int kind, SceneObject& object, Component* component, std::array<float, 9>& out) {
    // The component is cast without a check, so for the three UI kinds it must be non-null and of
    // the matching type; for a transform it is ignored and may be null. UI kinds fill only their
    // first slots and leave the rest of the array as it was.
    switch (static_cast<ClipTargetKind>(kind)) {
        case ClipTargetKind::Transform: {
            const Transform& t = object.GetTransform();
            const glm::vec3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
            out = {p.x, p.y, p.z, e.x, e.y, e.z, s.x, s.y, s.z};
            break;
        }
        case ClipTargetKind::Graphic: {
            const Color c = static_cast<Graphic*>(component)->color;
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            break;
        }
        case ClipTargetKind::Image: out[0] = static_cast<Image*>(component)->fillAmount; break;
        case ClipTargetKind::RectTransform: {
            // As authored: a node bound before its layout ran has no live anchored position yet.
            auto* r = static_cast<RectTransform*>(component);
            out[0] = r->anchoredPosition.x, out[1] = r->anchoredPosition.y;
            out[2] = r->sizeDelta.x, out[3] = r->sizeDelta.y;
            break;
        }
    }
}
}  // namespace

bool FieldCodec<AnimatorState>::Read(const nlohmann::json& v, AnimatorState& out, FieldContext& ctx) {
    // Starting from a fresh state drops everything an earlier read left behind, including the
    // loaded clip.
    out = AnimatorState{};
    if (v.is_string()) {
        out.name = v.get<std::string>();
        if (out.name.empty()) return ctx.Error("a state needs a name");
        return true;
    }
    if (!v.is_object()) return ctx.Error("expected a state (a name or an object), found " + JsonKindName(v));
    // Each Read stands to the left of "&& ok", so it runs even after an earlier field has failed,
    // and one pass reports the problems of all fields instead of stopping at the first.
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // The key stays on the path while its value is read, so that an error names the exact
        // field. Each push needs the matching pop at the end of the loop body.
        ctx.fieldPath.push_back(it.key());
        const std::string& key = it.key();
        if (key == "name") ok = FieldCodec<std::string>::Read(it.value(), out.name, ctx) && ok;
        else if (key == "clip") ok = FieldCodec<std::string>::Read(it.value(), out.clip, ctx) && ok;
        else if (key == "speed") ok = FieldCodec<float>::Read(it.value(), out.speed, ctx) && ok;
        else if (key == "trigger") ok = FieldCodec<std::string>::Read(it.value(), out.trigger, ctx) && ok;
        else if (key == "next") ok = FieldCodec<std::string>::Read(it.value(), out.next, ctx) && ok;
        else ok = ctx.Error("unknown field") && ok;
        ctx.fieldPath.pop_back();
    }
    if (ok && out.name.empty()) ok = ctx.Error("a state needs a \"name\"");
    // The clip is loaded only once the record itself is valid. A name that cannot be loaded makes
    // the whole read fail, so a state read successfully with a clip name has its clip in memory.
    if (ok && !out.clip.empty()) {
        ctx.fieldPath.push_back("clip");
        Engine* engine = Engine::TryCurrent();
        std::string error;
        if (!engine) ok = ctx.Error("no running engine to load the clip \"" + out.clip + "\"");
        else if (!(out.loaded = EnsureAnimationClips(*engine).Load(out.clip, error)))
            ok = ctx.Error("the clip \"" + out.clip + "\" cannot be played: " + error.substr(0, error.find('\n')) +
                           (error.find('\n') == std::string::npos ? "" : " (and more)"));
        ctx.fieldPath.pop_back();
    }
    return ok;
}

nlohmann::json FieldCodec<AnimatorState>::Write(const AnimatorState& v, WriteContext&) {
    // A state with nothing but a name goes back to the short text form, so {"name": "walk"} is
    // written as "walk". In the long form, values equal to their defaults are left out. The loaded
    // clip is not written, since Read gets it again from the clip name.
    if (v.clip.empty() && v.speed == 1.0f && v.trigger.empty() && v.next.empty()) return v.name;
    nlohmann::json o = {{"name", v.name}};
    if (!v.clip.empty()) o["clip"] = v.clip;
    if (v.speed != 1.0f) o["speed"] = v.speed;
    if (!v.trigger.empty()) o["trigger"] = v.trigger;
    if (!v.next.empty()) o["next"] = v.next;
    return o;
}

std::span<const EnumEntry<AnimatorParameterType>> EnumEntries(AnimatorParameterType) { return kParameterTypes; }

void AnimatorParameter::DescribeFields(FieldList<AnimatorParameter>& f) {
    // A record may carry all three defaults whatever its type. DefaultOf copies them all, and the
    // getter for the type picks the one that counts.
    f.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
}

// ---- parameters ----------------------------------------------------------------------

int Animator::IndexOf(std::string_view name) const {
    // With duplicate names the first parameter wins, and a later one cannot be reached by name.
    // The search is linear and runs on each get or set.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b,
                     const char* wanted) const {
    // Callers that accept a single type pass it twice; GetBool passes Bool and Trigger, which is
    // why it can read both. The wanted text is used only in the warning.
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("anim", ToString() + ": no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const AnimatorParameterType t = parameters[static_cast<size_t>(index)].type;
    if (t != a && t != b) {
        Log::Warning(
            "anim", ToString() + ": parameter \"" + std::string(name) + "\" is a " + EnumName(t) + ", not a " + wanted);
        return -1;
    }
    return index;
}

Animator::Value Animator::DefaultOf(int index) const {
    const AnimatorParameter& p = parameters[static_cast<size_t>(index)];
    // A trigger starts unset even when its defaultBool is true, so content cannot start with a
    // trigger already pulled.
    return Value{p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Trigger ? false : p.defaultBool};
}

// Only the setters come through here. The const getters cannot grow values_, so they fall back to
// DefaultOf for an index that has no stored value yet. The index must be one that Lookup accepted.
// Once a value is stored, later changes to the parameter's defaults no longer affect it.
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

// ---- states and triggers -------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "Trigger");
    if (i < 0) return;
    ValueAt(i).b = true;
    // The first state in list order that names the trigger is started, and the search ends there.
    // Enter is called directly rather than Play, so setting the trigger again restarts a state
    // that is already current. If no state names it, the trigger stays set for GetBool to see
    // until ResetTrigger.
    for (size_t s = 0; s < states.size(); ++s)
        if (!states[s].trigger.empty() && states[s].trigger == name) {
            ValueAt(i).b = false;  // used up by the state it starts
            Enter(static_cast<int>(s), 0.0f);
            return;
        }
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger, "Trigger");
    if (i >= 0) ValueAt(i).b = false;
}

int Animator::StateIndex(std::string_view stateName) const {
    // Play, HasState and the "next" of a state all resolve names here, so of two states with the
    // same name the first is taken. SetTrigger goes by index instead and can start the later one.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

std::string_view Animator::DefaultStateName() const {
    // An unknown defaultState falls back to the first state, and without states the result is
    // empty. The view points into this animator's own strings, so it must not be kept across a
    // change to states or defaultState.
    if (!defaultState.empty() && HasState(defaultState)) return defaultState;
    return states.empty() ? std::string_view() : std::string_view(states.front().name);
}

const AnimationClip* Animator::CurrentClip() const {
    // The index is checked against the current size because code may shorten the states while one
    // is playing.
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<size_t>(currentIndex_)].loaded.get();
}

void Animator::Play(std::string_view stateName) {
    const int index = StateIndex(stateName);
    if (index < 0) {
        Log::Warning("anim", ToString() + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    // This makes it cheap and harmless to call Play with the same name every frame. To restart the
    // current state, use the overload with a time.
    if (current_ == stateName) return;
    Enter(index, 0.0f);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int index = StateIndex(stateName);
    if (index < 0) {
        Log::Warning("anim", ToString() + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    const AnimationClip* clip = states[static_cast<size_t>(index)].loaded.get();
    // The fraction is turned into state time: 0.5 of a clip with length 2 starts at 1. A state
    // without a clip has no length, so it starts at 0.
    Enter(index, clip ? normalizedTime * clip->length : 0.0f);
}

void Animator::Enter(int state, float stateTime) {
    // Every change of state ends up here. The index, the name and the time are set together,
    // because Update and Evaluate go by the index while Play and IsInState compare the name.
    currentIndex_ = state;
    current_ = states[static_cast<size_t>(state)].name;
    stateTime_ = stateTime;
    // Before it woke only the state is remembered; the pose follows once it is bound.
    if (!bound_) return;
    if (stateBindings_.size() != states.size()) Bind();  // the states were changed in code
    // Values the new state does not drive go back to their bound pose.
    for (Track& t : tracks_) t.driven = 0;
    const StateBindings& range = stateBindings_[static_cast<size_t>(state)];
    for (uint32_t b = range.begin; b < range.end; ++b)
        tracks_[static_cast<size_t>(bindings_[b].track)].driven |= static_cast<uint16_t>(1u << bindings_[b].slot);
    for (Track& t : tracks_) {
        // Slots that some clip animates but the new state does not. If walk drives slots 0 and 1
        // and the new state only slot 1, animated is 0b011, driven is 0b010 and restore is 0b001.
        const uint16_t restore = t.animated & static_cast<uint16_t>(~t.driven);
        if (!restore) continue;
        const uint16_t driven = t.driven;
        // Apply writes the slots in driven, so the mask is swapped for the ones to restore and put
        // back afterwards. Copying the whole rest pose into value is fine, as the Evaluate below
        // overwrites the slots the new state drives.
        t.driven = restore;
        t.value = t.rest;
        Apply(t);
        t.driven = driven;
    }
    // Posing at once means the new state shows in the same frame, and at any distance, since the
    // culling test is made only in Update.
    Evaluate();
}

void Animator::Awake() {
    // The id sets the first countdown, so animators woken together do not all measure their
    // distance in the same frame. With id 13 the countdown starts at 5: five calls return the
    // initial "not far" and the sixth measures.
    cullCheckIn_ = static_cast<uint8_t>(InstanceId() % kCullCheckFrames);
    if (current_.empty()) {  // else played before it woke
        if (!defaultState.empty() && !HasState(defaultState))
            Log::Error("anim", ToString() + ": the default state \"" + defaultState + "\" is not one of its states");
        if (!DefaultStateName().empty()) {
            currentIndex_ = StateIndex(DefaultStateName());
            current_ = states[static_cast<size_t>(currentIndex_)].name;
        }
    }
    // Usually CheckBuilt has bound the tree already. Binding happens here for an animator made in
    // code, or when the number of states has changed since.
    if (!bound_ || stateBindings_.size() != states.size()) Bind();
    // Entering again at the stored time keeps a start point chosen before waking: Play("hit", 0.5)
    // with a clip of length 2 stored 1, and the pose begins there. It must come after Bind,
    // because Enter does not pose anything while unbound.
    if (currentIndex_ >= 0) Enter(currentIndex_, stateTime_);
}

void Animator::Update() {
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(states.size())) {
        stateTime_ += CurrentTime().deltaTime * speed;  // no state (yet): only the time runs
        return;
    }
    const AnimatorState& state = states[static_cast<size_t>(currentIndex_)];
    // Both speeds multiply: a frame of 0.02 s with animator speed 2 and state speed 1.5 advances
    // the state by 0.06.
    const float step = CurrentTime().deltaTime * speed * state.speed;
    if (step == 0.0f && posed_) return;  // a frozen animator costs no evaluation
    stateTime_ += step;
    const AnimationClip* clip = state.loaded.get();
    // This comes before the culling test, so a far-off animator still moves on to its next state
    // in time. The new state starts at 0, and time left over beyond the end of the clip is
    // dropped. If the next state is unknown, the ended clip goes on being evaluated.
    if (clip && clip->Ended(stateTime_) && !state.next.empty()) {
        const int next = StateIndex(state.next);
        if (next >= 0) {
            Enter(next, 0.0f);
            return;
        }
    }
    if (FarFromView()) return;  // evaluated again, at its time, once it comes near
    Evaluate();
}

bool Animator::FarFromView() {
    // Written as a negated comparison so that zero, negative values and NaN all turn culling off.
    if (!(cullDistance > 0.0f)) return false;
    // Asked every eighth frame (animators spread over the eight by their id): a long level's
    // far-off content then costs next to nothing, and one coming near waits a few frames at most.
    if (cullCheckIn_ > 0) {
        --cullCheckIn_;
        return far_;
    }
    // Seven calls count down and the eighth measures again. In between, the last answer is reused.
    cullCheckIn_ = kCullCheckFrames - 1;
    const glm::vec3* view = GameObject().GetWorld().ViewPoint();
    // Without a view point there is nothing to measure from, so the animator counts as near and
    // keeps playing.
    if (!view) return far_ = false;
    const glm::vec3 d = GetTransform().Position() - *view;
    // Comparing squares avoids a square root. With cullDistance 150 and an offset of (120, 0, 90),
    // both sides are 22500, so it is not yet far. The distance is that of the animator's own
    // object, not of the targets it moves.
    far_ = glm::dot(d, d) > cullDistance * cullDistance;
    return far_;
}

// ---- binding -------------------------------------------------------------------------

void Animator::Bind(bool report) {
    // Rebuilds everything from the current states and tree. Tracks are shared by all states, while
    // each state owns one continuous range of bindings_: with 3, 0 and 2 playable curves the
    // ranges are [0,3), [3,3) and [3,5).
    bound_ = true;
    tracks_.clear();
    bindings_.clear();
    boundClips_.clear();
    stateBindings_.assign(states.size(), StateBindings{});
    size_t longest = 0;
    for (const AnimatorState& s : states) longest = std::max(longest, s.name.size());
    current_.reserve(longest);  // switching states copies names without allocating
    SceneObject& root = GameObject();
    for (size_t s = 0; s < states.size(); ++s) {
        stateBindings_[s].begin = static_cast<uint32_t>(bindings_.size());
        const std::shared_ptr<const AnimationClip>& clip = states[s].loaded;
        if (clip) {
            // Bindings hold raw pointers to curves inside the clip. Sharing ownership here keeps
            // those pointers valid even if code later replaces the clip in a state.
            boundClips_.push_back(clip);
            for (const ClipCurve& curve : clip->curves) {
                // A curve with a problem is skipped on its own and the rest of the clip still
                // plays. The code below relies on this check: it uses the target found by path
                // without testing it for null.
                if (std::string problem = ClipTargetProblem(root, curve.path, curve.property); !problem.empty()) {
                    // The content check names the file; here the tree was changed after it was read.
                    if (report)
                        Log::Error("anim", ToString() + ": state \"" + states[s].name + "\", clip \"" + clip->name +
                                               "\": " + problem + "; that curve is not played");
                    continue;
                }
                Transform* target = curve.path.empty() ? &root.GetTransform() : root.GetTransform().Find(curve.path);
                SceneObject& object = target->GameObject();
                const int kind = static_cast<int>(TargetKindOf(curve.property));
                Component* component = nullptr;
                switch (TargetKindOf(curve.property)) {
                    case ClipTargetKind::Graphic: component = object.GetComponent<Graphic>(); break;
                    case ClipTargetKind::Image: component = object.GetComponent<Image>(); break;
                    case ClipTargetKind::RectTransform: component = object.GetComponent<RectTransform>(); break;
                    case ClipTargetKind::Transform: break;
                }
                // One track serves all curves on the same object and kind, across all states. An
                // object with both transform and color curves gets two tracks, because their slots
                // overlap.
                int track = -1;
                for (size_t t = 0; t < tracks_.size(); ++t)
                    if (tracks_[t].kind == kind && tracks_[t].object.Get() == &object) track = static_cast<int>(t);
                if (track < 0) {
                    Track fresh;
                    fresh.kind = kind;
                    fresh.object = &object;
                    fresh.component = component;
                    // The rest pose is read once, when the track is created, and this function
                    // applies nothing itself, so no clip bound here can leak into the pose that
                    // Enter later restores.
                    ReadPose(kind, object, component, fresh.rest);
                    fresh.value = fresh.rest;
                    tracks_.push_back(std::move(fresh));
                    track = static_cast<int>(tracks_.size()) - 1;
                }
                const int slot = SlotOf(curve.property);
                tracks_[static_cast<size_t>(track)].animated |= static_cast<uint16_t>(1u << slot);
                // Tracks are named by index rather than by pointer, because tracks_ may move its
                // elements as it grows.
                bindings_.push_back(Binding{&curve.curve, track, slot});
            }
        }
        stateBindings_[s].end = static_cast<uint32_t>(bindings_.size());
    }
}

// ---- evaluation ----------------------------------------------------------------------

void Animator::Evaluate() {
    // Set even when there is nothing to play, so that an animator at speed 0 without a clip also
    // takes the early return in Update.
    posed_ = true;
    if (!bound_ || currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= stateBindings_.size()) return;
    const AnimationClip* clip = states[static_cast<size_t>(currentIndex_)].loaded.get();
    if (!clip) return;
    // The state time simply keeps growing; ClipTime turns it into the time at which the curves are
    // read.
    const float t = clip->ClipTime(stateTime_);
    const StateBindings& range = stateBindings_[static_cast<size_t>(currentIndex_)];
    // All values are collected first and each track is applied once afterwards, so three position
    // curves lead to a single SetLocalPosition. If two curves of a clip drive the same slot, the
    // later one wins.
    for (uint32_t b = range.begin; b < range.end; ++b) {
        const Binding& binding = bindings_[b];
        tracks_[static_cast<size_t>(binding.track)].value[static_cast<size_t>(binding.slot)] =
            binding.curve->Evaluate(t);
    }
    for (Track& track : tracks_)
        if (track.driven) Apply(track);
}

void Animator::Apply(Track& track) {
    SceneObject* object = track.object.Get();
    // A target that no longer exists is skipped, and the other tracks play on.
    if (!object) return;
    const std::array<float, 9>& v = track.value;
    const uint16_t d = track.driven;
    switch (static_cast<ClipTargetKind>(track.kind)) {
        case ClipTargetKind::Transform: {
            Transform& t = object->GetTransform();
            if (d & kPositionSlots) {
                // The axes no curve drives are read from the live transform, so other code may
                // move them while the clip plays. Scale works the same way; rotation does not.
                glm::vec3 p = t.LocalPosition();
                for (int k = 0; k < 3; ++k)
                    if (Has(d, k)) p[k] = v[static_cast<size_t>(k)];
                t.SetLocalPosition(p);
            }
            if (d & kRotationSlots) {
                // Euler angles read back from a rotation may flip; the axes no curve drives keep the bound pose.
                glm::vec3 e{track.rest[3], track.rest[4], track.rest[5]};
                for (int k = 0; k < 3; ++k)
                    if (Has(d, 3 + k)) e[k] = v[static_cast<size_t>(3 + k)];
                t.SetLocalEulerAngles(e);
            }
            if (d & kScaleSlots) {
                glm::vec3 s = t.LocalScale();
                for (int k = 0; k < 3; ++k)
                    if (Has(d, 6 + k)) s[k] = v[static_cast<size_t>(6 + k)];
                t.SetLocalScale(s);
            }
            break;
        }
        case ClipTargetKind::Graphic: {
            auto* g = static_cast<Graphic*>(track.component.Get());
            if (!g) return;
            if (Has(d, 0)) g->color.r = v[0];
            if (Has(d, 1)) g->color.g = v[1];
            if (Has(d, 2)) g->color.b = v[2];
            if (Has(d, 3)) g->color.a = v[3];
            break;
        }
        case ClipTargetKind::Image: {
            auto* image = static_cast<Image*>(track.component.Get());
            if (image && Has(d, 0)) image->fillAmount = v[0];
            break;
        }
        case ClipTargetKind::RectTransform: {
            auto* r = static_cast<RectTransform*>(track.component.Get());
            if (!r) return;
            // Slots 0 and 1 are the anchored position, read and written through the accessors, so
            // an axis that is not driven keeps its live value. The size is written straight to the
            // fields.
            if (d & 0x3) {
                glm::vec2 a = r->AnchoredPosition();
                if (Has(d, 0)) a.x = v[0];
                if (Has(d, 1)) a.y = v[1];
                r->SetAnchoredPosition(a);
            }
            if (Has(d, 2)) r->sizeDelta.x = v[2];
            if (Has(d, 3)) r->sizeDelta.y = v[3];
            break;
        }
    }
}

// ---- content checks ------------------------------------------------------------------

void Animator::CheckBuilt(Component& self, FieldContext& ctx) {
    auto& a = static_cast<Animator&>(self);
    // The path length on entry is restored after each state, so an error is reported under its own
    // place, such as states, [2], next, and nothing is left behind for the caller.
    const size_t depth = ctx.fieldPath.size();
    for (size_t s = 0; s < a.states.size(); ++s) {
        const AnimatorState& state = a.states[s];
        ctx.fieldPath.push_back("states");
        ctx.fieldPath.push_back("[" + std::to_string(s) + "]");
        // Names can be checked only now, as "next" may refer to a state listed further down. An
        // error does not stop the loop, so one run reports the problems of all states.
        if (!state.next.empty() && !a.HasState(state.next)) {
            ctx.fieldPath.push_back("next");
            ctx.Error("\"" + state.next + "\" is not one of its states");
            ctx.fieldPath.pop_back();
        }
        if (!state.trigger.empty()) {
            const int p = a.IndexOf(state.trigger);
            ctx.fieldPath.push_back("trigger");
            if (p < 0 || a.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Trigger)
                ctx.Error("\"" + state.trigger + "\" is not one of its Trigger parameters");
            ctx.fieldPath.pop_back();
        }
        if (const AnimationClip* clip = state.loaded.get()) {
            ctx.fieldPath.push_back("clip");
            for (size_t c = 0; c < clip->curves.size(); ++c) {
                const ClipCurve& curve = clip->curves[c];
                if (std::string problem = ClipTargetProblem(a.GameObject(), curve.path, curve.property);
                    !problem.empty())
                    ctx.Error("\"" + clip->name + "\" (" + ClipResourcePath(clip->name) + ".json, curves[" +
                              std::to_string(c) + "]): " + problem);
            }
            ctx.fieldPath.pop_back();
        }
        ctx.fieldPath.resize(depth);
    }
    // Bound with the tree it was built in: an outfit or model shown only later in play
    // allocates nothing when it first wakes.
    a.Bind(false);
}

}  // namespace engine
