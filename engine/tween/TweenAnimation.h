#pragma once
#include <glm/vec3.hpp>
#include <span>

#include "engine/anim/AnimationCurve.h"
#include "engine/object/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/object/FieldFwd.h"

namespace engine {

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, Fade };
std::span<const EnumEntry<TweenAnimationType>> EnumEntries(TweenAnimationType);

// A tween set up on a template by a designer (a needle's looping swing, a
// pulsing badge). It drives its own object's transform, or for Fade the first
// alpha target among its object's components (endValue.x is the alpha).
//
// Content: {"type": "TweenAnimation", "animationType": "LocalRotate",
// "endValue": [0, 0, -60], "duration": 1, "ease": "InOutSine", "loops": -1,
// "loopType": "Yoyo", "autoPlay": true}
class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    glm::vec3 endValue{0.0f};
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    bool useEaseCurve = false;
    AnimationCurve easeCurve;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    bool isRelative = false;
    bool autoPlay = true;   // starts when the object first wakes
    bool autoKill = false;  // kept after completing so it can be restarted

    void DOPlay();
    void DOPause();
    // From the start value, with the delay; makes the tween first if needed.
    void DORestart();
    void DOKill();
    bool IsPlaying() const { return tween_.IsPlaying(); }
    const Tween& GetTween() const { return tween_; }

    void Awake() override;
    void OnDestroy() override { DOKill(); }

private:
    // The tween, made now if it does not exist; inactive when the set-up is unusable.
    Tween& Ensure();
    Tween tween_;
};

}  // namespace engine
