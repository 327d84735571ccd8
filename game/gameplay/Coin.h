#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}  // namespace engine

// A coin on the road. Touched by a collider tagged "Player", or pulled in by the magnet skill
// (StarFollow), it pays `addCoin` to the player's purse at once and to the level's settlement
// base, and hides. A pulled coin flies on the horizontal plane, covering `flySpeed` of the
// remaining horizontal offset per second, and counts as collected once that offset is below
// `magnetOffect`; it gives no vibration.
//
// Content: {"type": "Coin", "addCoin": 1, "magnetOffect": 2, "flySpeed": 1}
class Coin : public engine::Component {
public:
    int addCoin = 1;
    float magnetOffect = 2.0f;
    float flySpeed = 1.0f;
    // Collected by touch.
    bool isTriggered = false;
    // Being pulled by the magnet.
    bool isFollow = false;
    // What a pulled coin flies to (the object of the target transform).
    engine::Ref<engine::SceneObject> mTarget;
    // On the coin's own object; either may be absent.
    engine::Ref<engine::Collider> mCollider;
    engine::Ref<engine::Animator> mAnimator;

    void Awake() override;
    void Init();
    // Shows the coin again.
    void Clear();
    // Starts the magnet pull toward `target`, once; `speed` is not used (the pull rate is
    // the coin's own flySpeed).
    void StarFollow(engine::Transform& target, float speed);
    void GotCoin();
    void OnTriggerEnter(engine::Collider& other) override;
    void Update() override;

    // The horizontal (x, z) distance from the coin to the target; negative without a target.
    float HorizontalDistanceToTarget() const;

private:
    void SetParts(bool enabled);
    // In the Update list only while a pull is under way.
    void FollowEachFrame();
};
