/*
 * Builds a tween from a component's designer fields and passes play controls on to it. Ensure() is
 * where the tween is made, on waking with autoPlay or on the first DOPlay() or DORestart();
 * pausing and killing act on the handle alone. The fields are read when the tween is made, so
 * later edits do not reach a tween that is still active.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/anim/CurveCodecs.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

namespace {
constexpr EnumEntry<TweenAnimationType> kTypes[] = {
    {"Move", TweenAnimationType::Move},     {"LocalMove", TweenAnimationType::LocalMove},
    {"Rotate", TweenAnimationType::Rotate}, {"LocalRotate", TweenAnimationType::LocalRotate},
    {"Scale", TweenAnimationType::Scale},   {"Fade", TweenAnimationType::Fade},
};

// Initialising this constant runs the registration during static initialisation; the value itself
// carries nothing.
const bool kRegisteredTweenAnimation =
    RegisterComponent<TweenAnimation>("TweenAnimation", [](FieldList<TweenAnimation>& f) {
        f.Field("animationType", &TweenAnimation::animationType)
            .Field("endValue", &TweenAnimation::endValue)
            .Field("duration", &TweenAnimation::duration)
            .Field("delay", &TweenAnimation::delay)
            .Field("ease", &TweenAnimation::ease)
            .Field("useEaseCurve", &TweenAnimation::useEaseCurve)
            .Field("easeCurve", &TweenAnimation::easeCurve)
            .Field("loops", &TweenAnimation::loops)
            .Field("loopType", &TweenAnimation::loopType)
            .Field("rotateMode", &TweenAnimation::rotateMode)
            .Field("isRelative", &TweenAnimation::isRelative)
            .Field("autoPlay", &TweenAnimation::autoPlay)
            .Field("autoKill", &TweenAnimation::autoKill);
    });
}  // namespace

std::span<const EnumEntry<TweenAnimationType>> EnumEntries(TweenAnimationType) { return kTypes; }

Tween& TweenAnimation::Ensure() {
    // A tween kept after completing is still active, so it is reused here rather than made again.
    if (tween_.IsActive()) return tween_;
    TweenSystem& tweens = EnsureTweens(Engine::Current());
    Transform& t = GetTransform();
    switch (animationType) {
        case TweenAnimationType::Move: tween_ = tweens.Move(t, endValue, duration); break;
        case TweenAnimationType::LocalMove: tween_ = tweens.LocalMove(t, endValue, duration); break;
        case TweenAnimationType::Rotate: tween_ = tweens.Rotate(t, endValue, duration, rotateMode); break;
        case TweenAnimationType::LocalRotate: tween_ = tweens.LocalRotate(t, endValue, duration, rotateMode); break;
        case TweenAnimationType::Scale: tween_ = tweens.Scale(t, endValue, duration); break;
        case TweenAnimationType::Fade: {
            IAlphaTarget* target = nullptr;
            // The !target test keeps the first match, and components already being destroyed are
            // passed over.
            for (const auto& c : GameObject().Components())
                if (auto* a = dynamic_cast<IAlphaTarget*>(c.get()); a && !target && !c->IsDestroying()) target = a;
            if (!target) {
                Log::Error("tween", ToString() + ": a Fade animation needs a component with an alpha on its object");
                // The handle is inactive here, so the callers' use of it does nothing.
                return tween_;
            }
            tween_ = tweens.Fade(*target, endValue.x, duration);
            break;
        }
    }
    // Set right after creation because delay and relative have no effect once the tween has
    // started.
    tween_.SetDelay(delay).SetLoops(loops, loopType).SetRelative(isRelative).SetAutoKill(autoKill);
    if (useEaseCurve) tween_.SetEase(easeCurve);
    else tween_.SetEase(ease);
    return tween_;
}

void TweenAnimation::Awake() {
    if (autoPlay) Ensure();
}

void TweenAnimation::DOPlay() {
    const bool existed = tween_.IsActive();
    Tween& t = Ensure();
    // A tween just made is already playing; this resumes one that was paused.
    if (existed) t.Play();
}

void TweenAnimation::DOPause() { tween_.Pause(); }

void TweenAnimation::DORestart() {
    const bool existed = tween_.IsActive();
    Tween& t = Ensure();
    // A tween just made is at its beginning anyway, so only an older one is sent back.
    if (existed) t.Restart();
}

// The handle goes inactive, so the next DOPlay() or DORestart() makes a new tween from the fields
// as they are then.
void TweenAnimation::DOKill() { tween_.Kill(); }

}  // namespace engine
