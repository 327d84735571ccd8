#include "game/gameplay/Coin.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/LevelService.h"

namespace {
const bool kRegisteredCoin = engine::RegisterComponent<Coin>("Coin", [](engine::FieldList<Coin>& f) {
    f.Field("addCoin", &Coin::addCoin).Field("magnetOffect", &Coin::magnetOffect).Field("flySpeed", &Coin::flySpeed);
});
}  // namespace

void Coin::Awake() {
    mCollider = GameObject().GetComponent<engine::Collider>();
    mAnimator = GameObject().GetComponent<engine::Animator>();
    FollowEachFrame();
}

void Coin::FollowEachFrame() {
    // Only a pull moves a coin: an idle one costs no call per frame. The magnet starts pulls
    // during the Update walk; a coin that comes after it in the walk still flies in that frame,
    // as it did when every coin was listed.
    SetFrameHooks(isFollow && !isTriggered ? engine::kHookUpdate : 0);
}

void Coin::SetParts(bool enabled) {
    if (engine::Collider* collider = mCollider.Get()) collider->SetEnabled(enabled);
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(enabled);
}

void Coin::Init() {
    isTriggered = false;
    isFollow = false;
    SetParts(true);
    FollowEachFrame();
}

void Coin::Clear() { GameObject().SetActive(true); }

void Coin::StarFollow(engine::Transform& target, float /*speed*/) {
    if (isTriggered || isFollow) return;
    // Without its collider a pulled coin cannot also be touched.
    SetParts(false);
    mTarget = &target.GameObject();
    isFollow = true;
    FollowEachFrame();
}

void Coin::GotCoin() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::CoinClaim, 1);
    if (LevelService* level = LevelService::Current()) level->GotCoin(addCoin);
    else engine::Log::Error("Coin '" + GetTransform().Path() + "': no level controller; the coin was not paid");
    GameObject().SetActive(false);
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (isTriggered || other.GameObject().Tag() != Const::Tags::Player) return;
    isTriggered = true;
    FollowEachFrame();
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    GotCoin();
}

float Coin::HorizontalDistanceToTarget() const {
    const engine::SceneObject* target = mTarget.Get();
    if (!target) return -1.0f;
    const glm::vec3 d = target->GetTransform().Position() - GetTransform().Position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

void Coin::Update() {
    if (!isFollow || isTriggered) return;
    const engine::SceneObject* target = mTarget.Get();
    if (!target) {
        // The runner went away mid-pull: the coin stays where it is and can be touched again.
        isFollow = false;
        SetParts(true);
        FollowEachFrame();
        return;
    }
    const glm::vec3 targetPos = target->GetTransform().Position();
    glm::vec3 pos = GetTransform().Position();
    // At most the whole offset per frame: a large rate must not fling the coin past the runner
    // (beyond twice the offset the pull would run away).
    const float share = std::min(flySpeed * engine::Engine::Current().Time().deltaTime, 1.0f);
    pos.x += (targetPos.x - pos.x) * share;
    pos.z += (targetPos.z - pos.z) * share;
    GetTransform().SetPosition(pos);
    // The pull never changes the coin's height, so only the horizontal gap can close.
    if (HorizontalDistanceToTarget() < magnetOffect) {
        isFollow = false;
        FollowEachFrame();
        GotCoin();
    }
}
