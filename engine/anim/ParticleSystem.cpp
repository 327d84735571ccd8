/*
 * Runs the playback clock of a particle system as a small state machine of stopped, playing and
 * paused. Play, Pause and Stop change the state, on this system alone or on those below it too,
 * and Update advances the clock only while playing. A system that does not loop stops itself once
 * the clock reaches PlaybackLength.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>

#include "engine/anim/CurveCodecs.h"
#include "engine/core/Time.h"
#include "engine/object/SceneObject.h"

namespace engine {

void ParticleSystem::MainModule::DescribeFields(FieldList<MainModule>& f) {
    f.Field("duration", &MainModule::duration)
        .Field("loop", &MainModule::loop)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("startDelay", &MainModule::startDelay)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("simulationSpeed", &MainModule::simulationSpeed);
}

void ParticleSystem::EmissionModule::DescribeFields(FieldList<EmissionModule>& f) {
    f.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime);
}

namespace {
const bool kRegisteredParticleSystem =
    RegisterComponent<ParticleSystem>("ParticleSystem", [](FieldList<ParticleSystem>& f) {
        f.Field("main", &ParticleSystem::main).Field("emission", &ParticleSystem::emission);
    });
}  // namespace

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : GameObject().GetComponentsInChildren<ParticleSystem>()) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        // Only a stopped system rewinds. A paused one resumes where it was, and one already
        // playing carries on undisturbed.
        if (ps.state_ == State::Stopped) ps.time_ = 0.0;
        ps.state_ = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        // A stopped system stays stopped; if it became paused, the next Play would skip the
        // rewind.
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    // The clock is left alone, so Time() still gives the moment of stopping until the next Play or
    // a disable.
    ForSystems(withChildren, [](ParticleSystem& ps) { ps.state_ = State::Stopped; });
}

void ParticleSystem::Clear(bool) {}

// Negative parts count as 0. A delay of 0.2, a duration of 1 and a longest lifetime of 2 give 3.2;
// with emission disabled the lifetime drops out, giving 1.2.
float ParticleSystem::PlaybackLength() const {
    const float delay = std::max(0.0f, main.startDelay.MaxValue());
    const float life = emission.enabled ? std::max(0.0f, main.startLifetime.MaxValue()) : 0.0f;
    return delay + std::max(0.0f, main.duration) + life;
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) {
        state_ = State::Playing;
        time_ = 0.0;
    }
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    time_ = 0.0;
}

void ParticleSystem::Update() {
    if (state_ != State::Playing) return;
    time_ += static_cast<double>(CurrentTime().deltaTime) * main.simulationSpeed;
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    // The clock is scaled, so a length of 10 at speed 2 ends after 5 seconds of game time.
    if (!main.loop && time_ >= PlaybackLength() - 1e-6) state_ = State::Stopped;
}

}  // namespace engine
