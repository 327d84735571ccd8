#pragma once

namespace engine {
struct AnimationCurve;
class ParticleSystem;
class SceneObject;
struct MinMaxCurve;
}  // namespace engine

// How long particle effects need to play out once, from their designer data.
class ExtendParticles {
public:
    // With `includeChildren`, the longest GetDuration over the particle systems of the object and
    // its descendants (inactive objects only with `includeInactive`); without, that of the object's
    // own system. -1 when there is no system.
    static float GetParticleDuration(const engine::SceneObject& gameObject, bool includeChildren, bool includeInactive,
                                     bool allowLoop);
    // 0 when the system does not emit; -1 when it loops and `allowLoop` is false; otherwise the
    // largest start delay plus the longest particle life, plus the rest of the cycle when the
    // system emits continuously.
    static float GetDuration(const engine::ParticleSystem& particleSystem, bool allowLoop);

    // Bounds of a min-max curve by its mode; curve keys count without the curve multiplier.
    // -1 for a mode these functions do not know.
    static float GetMaxValue(const engine::MinMaxCurve& curve);
    static float GetMinValue(const engine::MinMaxCurve& curve);
    // The largest / smallest key value; a curve without keys gives the lowest / highest finite float.
    static float GetMaxValue(const engine::AnimationCurve& curve);
    static float GetMinValue(const engine::AnimationCurve& curve);
};
