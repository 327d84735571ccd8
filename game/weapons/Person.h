#pragma once
#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/feedback/EffectPoint.h"

namespace engine {
class AudioClip;
class Collider;
}  // namespace engine

// A figure model carried by the runner. The model holder shows and hides it as the year
// changes; showing enables the figure's own collider, hiding disables it. Figures sit on
// the persistent player figure and outlive level scenes.
//
// Content: {"type": "Person", "BeAttackSound": "Sound/BeHit"}
class Person : public engine::Component {
public:
    // Played when the figure is hit; none: nothing plays (reported).
    std::shared_ptr<const engine::AudioClip> BeAttackSound;
    // The figure's own collider, taken when it wakes.
    engine::Ref<engine::Collider> mCollider;
    // Named effect mount points (filled by the player's figure, read by the model holder).
    std::vector<EffectPoint> effectList;

    void Awake() override;

    virtual void PlayBeAttackAnim(int random);
    virtual void FrameUpdate(float /*deltaTime*/) {}
    virtual void OnLoaded() {}
    virtual void OnStart() {}
    virtual void OnFinish() {}
    virtual void Show();
    virtual void Hide();
    virtual void ResetShootRate() {}
};
