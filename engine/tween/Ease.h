#pragma once
#include <span>

#include "engine/object/FieldFwd.h"

namespace engine {

// Shapes of a tween's progress. Tweens default to OutQuad, as is usual for
// tweening libraries; say Linear where a constant rate matters.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,   // pulls back before leaving
    OutBack,  // overshoots, then settles
    InOutBack,
};
std::span<const EnumEntry<Ease>> EnumEntries(Ease);

// What a looping tween does at the end of each loop.
enum class LoopType {
    Restart,      // jump back to the start value
    Yoyo,         // play backwards, then forwards again
    Incremental,  // carry on from the end value by the same change
};
std::span<const EnumEntry<LoopType>> EnumEntries(LoopType);

enum class RotateMode {
    Fast,           // the shortest way to the target orientation
    FastBeyond360,  // through the whole euler difference: 0 to 1080 degrees is three turns
};
std::span<const EnumEntry<RotateMode>> EnumEntries(RotateMode);

// Progress 0..1 shaped by the ease (0 and 1 map to 0 and 1; back eases leave the range between).
float EaseValue(Ease ease, float t);

}  // namespace engine
