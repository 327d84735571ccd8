#pragma once
#include <span>

#include "engine/anim/AnimationCurve.h"

namespace engine {

enum class MinMaxCurveMode { Constant, Curve, TwoCurves, TwoConstants };
std::span<const EnumEntry<MinMaxCurveMode>> EnumEntries(MinMaxCurveMode);

// A particle value that is a constant, a curve over the system's playback, a
// random pick between two curves or a random pick between two constants.
//
// Content form: a number (a constant) or {"mode": "TwoConstants", "constantMin": 1,
// "constantMax": 2} with the fields below; without "mode" the fields given
// decide it. A component with such a field includes engine/anim/CurveCodecs.h.
struct MinMaxCurve {
    MinMaxCurveMode mode = MinMaxCurveMode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    AnimationCurve curve;
    AnimationCurve curveMin;
    AnimationCurve curveMax;
    float curveMultiplier = 1.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value) {}  // NOLINT: implicit on purpose, a plain number is a constant
    static MinMaxCurve TwoConstants(float min, float max);
    static MinMaxCurve Curve(float multiplier, AnimationCurve c);
    static MinMaxCurve TwoCurves(float multiplier, AnimationCurve min, AnimationCurve max);

    // The value at `time` (curve time); `lerpFactor` 0 picks the minimum curve or
    // constant, 1 the maximum.
    float Evaluate(float time, float lerpFactor = 0.0f) const;
    // Bounds over every value the curve can give (key values times the multiplier).
    float MaxValue() const;
    float MinValue() const;

    bool operator==(const MinMaxCurve& other) const;
};

}  // namespace engine
