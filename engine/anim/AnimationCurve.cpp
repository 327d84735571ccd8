/*
 * Evaluates keyframed curves by finding the two keys around a time and blending them, either
 * linearly or with a cubic that uses the keys' tangents. The factory functions build two-key
 * curves for the common shapes, and Evaluate reads them like any other.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
constexpr EnumEntry<CurveInterpolation> kInterpolations[] = {
    {"Smooth", CurveInterpolation::Smooth},
    {"Linear", CurveInterpolation::Linear},
};
}  // namespace

std::span<const EnumEntry<CurveInterpolation>> EnumEntries(CurveInterpolation) { return kInterpolations; }

// Keys must be in ascending time order for the binary search. Times outside the keys hold the
// first or last value. Where two inner keys share a time, the later one wins from that time on,
// which makes a step.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the keys before it include one at or before `time`.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    const float u = (time - k0.time) / span;
    if (interpolation == CurveInterpolation::Linear) return k0.value + (k1.value - k0.value) * u;
    // Cubic Hermite segment through both keys with their tangents.
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tangents are in value per second, so they are scaled by the span to match u. Keys (0, 0) and
    // (2, 10) with flat tangents give 1.5625 at 0.5, where Linear gives 2.5.
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve c;
    c.interpolation = CurveInterpolation::Linear;
    // Equal times would divide by zero, so the slope is then 0. Linear evaluation ignores the
    // tangents, but with them the cubic would follow the same line.
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    c.keys = {{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve c;
    c.keys = {{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}};
    return c;
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    AnimationCurve c;
    c.keys = {{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}};
    return c;
}

// Exact comparison without tolerance; a curve holding a NaN is unequal even to itself.
bool AnimationCurve::operator==(const AnimationCurve& other) const {
    if (interpolation != other.interpolation || keys.size() != other.keys.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = other.keys[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
            return false;
    }
    return true;
}

}  // namespace engine
