/*
 * Shapes tween progress with closed-form formulas and holds the name tables of the ease, loop and
 * rotate enums. EaseValue takes the time fraction of a play and returns the fraction of the change
 * to apply, keeping no state. The EnumEntries overloads hand out the tables by enum type, so a new
 * enumerator needs an entry here, and a new ease also a case in the switch.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
constexpr EnumEntry<Ease> kEases[] = {
    {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},   {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InBack", Ease::InBack},   {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
};
constexpr EnumEntry<LoopType> kLoopTypes[] = {
    {"Restart", LoopType::Restart},
    {"Yoyo", LoopType::Yoyo},
    {"Incremental", LoopType::Incremental},
};
constexpr EnumEntry<RotateMode> kRotateModes[] = {
    {"Fast", RotateMode::Fast},
    {"FastBeyond360", RotateMode::FastBeyond360},
};

// The usual overshoot of back eases (about 10 %).
constexpr float kBack = 1.70158f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
}  // namespace

// The argument's value is ignored; its type alone picks the table.
std::span<const EnumEntry<Ease>> EnumEntries(Ease) { return kEases; }
std::span<const EnumEntry<LoopType>> EnumEntries(LoopType) { return kLoopTypes; }
std::span<const EnumEntry<RotateMode>> EnumEntries(RotateMode) { return kRotateModes; }

float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
        // Negative until t passes kBack / (kBack + 1), about 0.63: t = 0.5 gives about -0.088.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            // Both halves use this larger overshoot because the 0.5 factor shrinks it; they meet
            // at 0.5 when t is 0.5.
            const float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
    }
    // Reached by a value that names no enumerator, which then plays as Linear.
    return t;
}

}  // namespace engine
