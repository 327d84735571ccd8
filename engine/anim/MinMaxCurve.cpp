/*
 * Builds, evaluates and bounds a value that is one of four kinds, selected by `mode`. The
 * factories fill just the members their mode reads and leave the others at their defaults.
 * Evaluate, MaxValue and MinValue switch on that same mode, so a new mode needs a case in all
 * three as well as a name in kModes. The bounds of the curve modes come from ScaledKeyBounds,
 * which looks at the keys and does not evaluate the curve.
 */
#include "engine/anim/MinMaxCurve.h"

#include <algorithm>
#include <limits>

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
constexpr EnumEntry<MinMaxCurveMode> kModes[] = {
    {"Constant", MinMaxCurveMode::Constant},
    {"Curve", MinMaxCurveMode::Curve},
    {"TwoCurves", MinMaxCurveMode::TwoCurves},
    {"TwoConstants", MinMaxCurveMode::TwoConstants},
};

// Smallest and largest value of a curve scaled by `multiplier`; (0, 0) without keys,
// which is what such a curve evaluates to.
void ScaledKeyBounds(const AnimationCurve& c, float multiplier, float& lo, float& hi) {
    if (c.keys.empty()) {
        lo = hi = 0.0f;
        return;
    }
    // The range starts inverted, so the first key sets both ends, whatever its sign.
    lo = std::numeric_limits<float>::max();
    hi = std::numeric_limits<float>::lowest();
    for (const Keyframe& k : c.keys) {
        // Scaled before comparing, because a negative multiplier swaps the ends: keys 1 and 3 with
        // multiplier -2 give lo = -6 and hi = -2.
        const float v = k.value * multiplier;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}
}  // namespace

std::span<const EnumEntry<MinMaxCurveMode>> EnumEntries(MinMaxCurveMode) { return kModes; }

MinMaxCurve MinMaxCurve::TwoConstants(float min, float max) {
    MinMaxCurve c;
    c.mode = MinMaxCurveMode::TwoConstants;
    c.constantMin = min;
    c.constantMax = max;
    return c;
}

MinMaxCurve MinMaxCurve::Curve(float multiplier, AnimationCurve curve) {
    MinMaxCurve c;
    c.mode = MinMaxCurveMode::Curve;
    c.curveMultiplier = multiplier;
    c.curve = std::move(curve);
    return c;
}

MinMaxCurve MinMaxCurve::TwoCurves(float multiplier, AnimationCurve min, AnimationCurve max) {
    MinMaxCurve c;
    c.mode = MinMaxCurveMode::TwoCurves;
    c.curveMultiplier = multiplier;
    c.curveMin = std::move(min);
    c.curveMax = std::move(max);
    return c;
}

float MinMaxCurve::Evaluate(float time, float lerpFactor) const {
    // Keeps the pick between the two ends: a factor of 1.5 acts as 1. Constant and Curve ignore
    // it.
    const float f = std::clamp(lerpFactor, 0.0f, 1.0f);
    switch (mode) {
        case MinMaxCurveMode::Constant: return constant;
        case MinMaxCurveMode::Curve: return curve.Evaluate(time) * curveMultiplier;
        case MinMaxCurveMode::TwoCurves: {
            const float a = curveMin.Evaluate(time);
            const float b = curveMax.Evaluate(time);
            // One factor blends both curves at the same time, and the multiplier applies after the
            // blend: a = 2, b = 6, f = 0.25 and multiplier 10 give (2 + 1) * 10 = 30.
            return (a + (b - a) * f) * curveMultiplier;
        }
        case MinMaxCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * f;
    }
    // Reached only if `mode` holds a value outside the enumerators.
    return constant;
}

float MinMaxCurve::MaxValue() const {
    float lo = 0, hi = 0, lo2 = 0, hi2 = 0;
    switch (mode) {
        case MinMaxCurveMode::Constant: return constant;
        // The two constants may come in either order: constantMin 5 with constantMax 2 still gives
        // 5 here and 2 from MinValue.
        case MinMaxCurveMode::TwoConstants: return std::max(constantMin, constantMax);
        case MinMaxCurveMode::Curve: ScaledKeyBounds(curve, curveMultiplier, lo, hi); return hi;
        case MinMaxCurveMode::TwoCurves:
            // Both curves are scanned, as curveMax need not lie above curveMin, and a negative
            // multiplier would turn them over anyway.
            ScaledKeyBounds(curveMin, curveMultiplier, lo, hi);
            ScaledKeyBounds(curveMax, curveMultiplier, lo2, hi2);
            return std::max(hi, hi2);
    }
    return constant;
}

float MinMaxCurve::MinValue() const {
    float lo = 0, hi = 0, lo2 = 0, hi2 = 0;
    switch (mode) {
        case MinMaxCurveMode::Constant: return constant;
        case MinMaxCurveMode::TwoConstants: return std::min(constantMin, constantMax);
        case MinMaxCurveMode::Curve: ScaledKeyBounds(curve, curveMultiplier, lo, hi); return lo;
        case MinMaxCurveMode::TwoCurves:
            ScaledKeyBounds(curveMin, curveMultiplier, lo, hi);
            ScaledKeyBounds(curveMax, curveMultiplier, lo2, hi2);
            return std::min(lo, lo2);
    }
    return constant;
}

// Members the current mode does not read count too: two Constant values of 3 differ if their
// curveMin differ. Floats are compared exactly.
bool MinMaxCurve::operator==(const MinMaxCurve& o) const {
    return mode == o.mode && constant == o.constant && constantMin == o.constantMin && constantMax == o.constantMax &&
           curve == o.curve && curveMin == o.curveMin && curveMax == o.curveMax && curveMultiplier == o.curveMultiplier;
}

}  // namespace engine
