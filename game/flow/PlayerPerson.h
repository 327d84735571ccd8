#pragma once
#include "engine/object/Object.h"
#include "game/weapons/Person.h"

namespace engine {
class Animator;
}

// The player's figure: stands still until the level starts, gives the runner its forward
// speed while shown and offers the children of its "Effect" node as effect mount points.
//
// Content: {"type": "PlayerPerson", "speed": 8, "BeAttackSound": "Sound/BeHit"}
class PlayerPerson : public Person {
public:
    // The animator's playback speed captured when loaded.
    float defaultSpeed = 1.0f;
    // Forward speed this figure gives the runner while shown.
    float speed = 5.0f;

    void OnLoaded() override;
    void Show() override;
    void Hide() override;
    void OnStart() override;
    void OnFinish() override;
    void PlayBeAttackAnim(int random) override;

    // One effect point per child of the "Effect" node, in child order.
    void SetDefaultEffectPoint();

    engine::Animator* GetAnimator() const;

private:
    engine::Ref<engine::Animator> _animator;
    bool _speedRead = false;  // the designed speed is read once: a second load sees the frozen 0
};
