#pragma once
#include <span>
#include <vector>

#include "engine/object/FieldFwd.h"

namespace engine {

// One key of a curve. The tangents (slope per unit of time) shape smooth
// curves; linear curves ignore them.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

enum class CurveInterpolation { Smooth, Linear };
std::span<const EnumEntry<CurveInterpolation>> EnumEntries(CurveInterpolation);

// A value over time given by keys in ascending time order (designer data:
// easing shapes, particle values). Outside its keys it holds the first or
// last value; without keys it is 0.
//
// Content form: {"keys": [[time, value], [time, value, inTangent, outTangent], ...],
// "interpolation": "Smooth" | "Linear"} or just the array of keys. A component
// with a curve field includes engine/anim/CurveCodecs.h in its .cpp.
struct AnimationCurve {
    std::vector<Keyframe> keys;
    CurveInterpolation interpolation = CurveInterpolation::Smooth;

    float Evaluate(float time) const;
    bool Empty() const { return keys.empty(); }
    // Time of the first and the last key (0 without keys).
    float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Smooth, flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    bool operator==(const AnimationCurve& other) const;
};

}  // namespace engine
