/*
 * Applies an obstacle's year operation at the first solid contact with the player. Awake looks up
 * the collider and arms the colliderEnter latch; OnCollisionEnter closes it, gives feedback, then
 * changes the score and reports the hit to the current level. Nothing in this code arms the latch
 * again except Awake.
 */
#include "game/gameplay/ObstacleComponent.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/LevelService.h"

namespace {
const bool kRegisteredObstacleComponent = engine::RegisterComponent<ObstacleComponent>(
    "ObstacleComponent",
    [](engine::FieldList<ObstacleComponent>& f) { f.Field("unitInfo", &ObstacleComponent::unitInfo); });
}  // namespace

void ObstacleComponent::Awake() {
    collider = GameObject().GetComponent<engine::Collider>();
    if (!collider) engine::Log::Error("障碍没有碰撞：" + GameObject().Name());
    colliderEnter = false;
}

void ObstacleComponent::OnCollisionEnter(const engine::Collision& collision) {
    // The null test has to precede the tag test, which dereferences the object. Contacts rejected
    // here leave the latch open for a later one by the player.
    if (colliderEnter || !collision.gameObject || collision.gameObject->Tag() != Const::Tags::Player) return;
    // Set first: two runner colliders touching in one physics step still count once.
    colliderEnter = true;
    // Feedback does not depend on the level service, so a hit without one still vibrates and
    // sounds before the error is logged.
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::BeHit, 1);
    if (LevelService* level = LevelService::Current()) {
        level->ChangeScore(unitInfo, YearChangeCause::Obstacle);
        level->ReportObstacleHit(unitInfo);
    } else {
        engine::Log::Error("ObstacleComponent '" + GetTransform().Path() +
                           "': no level controller; the hit changed no year");
    }
}
