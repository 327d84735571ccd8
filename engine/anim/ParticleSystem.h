#pragma once
#include "engine/anim/MinMaxCurve.h"
#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"

namespace engine {

// A particle emitter as designers set it up. Rendering is not simulated; the
// system keeps its playback state and the values effect code reads (how long
// an effect lasts, whether it loops, whether it emits continuously).
//
// Content: {"type": "ParticleSystem", "main": {"duration": 1, "loop": false,
// "startDelay": 0.2, "startLifetime": {"mode": "TwoConstants", ...}},
// "emission": {"enabled": true, "rateOverTime": 10}}
class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of one emission cycle
        bool loop = true;
        bool playOnAwake = true;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{5.0f};
        float simulationSpeed = 1.0f;
        static void DescribeFields(FieldList<MainModule>& f);
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};  // particles per second; 0 for burst-only systems
        static void DescribeFields(FieldList<EmissionModule>& f);
    };

    MainModule main;
    EmissionModule emission;

    // With children, every active particle system below this object does the same.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Removes the particles alive now. Particles are not simulated, so this
    // changes nothing; effect code may still call it before replaying.
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // Playback seconds since the last Play from the stopped state.
    float Time() const { return static_cast<float>(time_); }
    // When a non-looping system stops by itself: the largest start delay, the
    // cycle, and the longest particle life (when it emits at all).
    float PlaybackLength() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void ForSystems(bool withChildren, F&& f);

    State state_ = State::Stopped;
    double time_ = 0.0;  // summed in double so round lengths end on the frame they should
};

}  // namespace engine
