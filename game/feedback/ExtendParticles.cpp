/*
 * Estimates play time in three layers: the bounds of the curves feed the time of one system, and
 * the longest system decides for the whole object. Nothing is stored, so each call reads the
 * particle data afresh. The result -1 stands both for an object without systems and for one whose
 * systems all loop, and a caller that adds it to the current time gets a moment already past.
 */
#include "game/feedback/ExtendParticles.h"

#include <algorithm>
#include <limits>

#include "engine/anim/ParticleSystem.h"
#include "engine/object/SceneObject.h"

float ExtendParticles::GetParticleDuration(const engine::SceneObject& gameObject, bool includeChildren,
                                           bool includeInactive, bool allowLoop) {
    if (!includeChildren) {
        const auto* own = gameObject.GetComponent<engine::ParticleSystem>();
        return own ? GetDuration(*own, allowLoop) : -1.0f;
    }
    // Walked in place: an effect is timed in the frame it is shown.
    bool any = false;
    // Starting at the lowest float rather than 0 lets a -1 survive when every system loops. With
    // one looping system and one of 2 seconds, the result is 2.
    float longest = std::numeric_limits<float>::lowest();
    gameObject.ForEachComponentInChildren<engine::ParticleSystem>(
        [&](const engine::ParticleSystem& system) {
            any = true;
            longest = std::max(longest, GetDuration(system, allowLoop));
        },
        includeInactive);
    return any ? longest : -1.0f;
}

float ExtendParticles::GetDuration(const engine::ParticleSystem& particleSystem, bool allowLoop) {
    // Tested before looping, so a looping system with emission off gives 0 and not -1.
    if (!particleSystem.emission.enabled) return 0.0f;
    if (particleSystem.main.loop && !allowLoop) return -1.0f;
    // Upper bounds cover the latest start and the longest-lived particle: a random delay between 1
    // and 3 counts as 3.
    const float delay = GetMaxValue(particleSystem.main.startDelay);
    const float life = GetMaxValue(particleSystem.main.startLifetime);
    // A burst-only system is done when its last particle dies; a continuous one emits for the
    // whole cycle, and the particles born last still live on.
    if (GetMinValue(particleSystem.emission.rateOverTime) <= 0.0f) return delay + life;
    // The longer of cycle and life counts, not their sum: delay 0.5, duration 5 and life 2 give
    // 5.5.
    return delay + std::max(particleSystem.main.duration, life);
}

float ExtendParticles::GetMaxValue(const engine::MinMaxCurve& curve) {
    switch (curve.mode) {
        case engine::MinMaxCurveMode::Constant: return curve.constant;
        case engine::MinMaxCurveMode::Curve: return GetMaxValue(curve.curve);
        case engine::MinMaxCurveMode::TwoCurves:
            // Neither curve has to lie above the other, so the largest key may be in either one.
            return std::max(GetMaxValue(curve.curveMin), GetMaxValue(curve.curveMax));
        case engine::MinMaxCurveMode::TwoConstants: return curve.constantMax;
    }
    return -1.0f;
}

float ExtendParticles::GetMinValue(const engine::MinMaxCurve& curve) {
    switch (curve.mode) {
        case engine::MinMaxCurveMode::Constant: return curve.constant;
        case engine::MinMaxCurveMode::Curve: return GetMinValue(curve.curve);
        case engine::MinMaxCurveMode::TwoCurves:
            return std::min(GetMinValue(curve.curveMin), GetMinValue(curve.curveMax));
        case engine::MinMaxCurveMode::TwoConstants: return curve.constantMin;
    }
    return -1.0f;
}

float ExtendParticles::GetMaxValue(const engine::AnimationCurve& curve) {
    float value = std::numeric_limits<float>::lowest();
    for (const engine::Keyframe& key : curve.keys) value = std::max(value, key.value);
    return value;
}

float ExtendParticles::GetMinValue(const engine::AnimationCurve& curve) {
    float value = std::numeric_limits<float>::max();
    for (const engine::Keyframe& key : curve.keys) value = std::min(value, key.value);
    return value;
}
