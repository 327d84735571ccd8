/*
 * Drives an enemy through a level. Level init finds its helper components and resets its state,
 * and level start puts the shown outfit to work through WearOutfit. A year change picks an outfit
 * from the config and, if it differs, swaps the parts and goes through WearOutfit again, so
 * animator, cut body and walk always come from the same outfit. Index, isEnd and patrol are the
 * shared state: Index selects the parts, while the other two decide whether the figure moves.
 * Contact is handled once, and the road end freezes whatever is worn.
 */
#include "game/gameplay/Enemy.h"

#include <string>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "game/config/ScriptConfigManager.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/core/LevelService.h"
#include "game/gameplay/EnemyCutBody.h"
#include "game/gameplay/PatrolComponent.h"
#include "game/weapons/WeaponRoot.h"

namespace {
const bool kRegisteredEnemy = engine::RegisterComponent<Enemy>("Enemy", [](engine::FieldList<Enemy>& f) {
    f.Field("BoxCollider", &Enemy::BoxCollider)
        .Field("Animator", &Enemy::Animator)
        .Field("EnemyClothes", &Enemy::EnemyClothes)
        .Field("info", &Enemy::info);
});

// The outfit's "hit" state (a knock-back), when it has one. Standing enemies are frozen; the
// knock-back plays at the designed speed all the same.
void PlayHit(engine::Animator* animator, float defaultSpeed) {
    // A designed speed of 0 would hold the knock-back on its first frame, so 1 is used instead.
    if (!animator || !animator->HasState("hit")) return;
    animator->speed = defaultSpeed > 0.0f ? defaultSpeed : 1.0f;
    animator->Play("hit", 0.0f);
}
}  // namespace

void EnemyClothes::DescribeFields(engine::FieldList<EnemyClothes>& f) {
    f.Field("ClothesItems", &EnemyClothes::ClothesItems);
}

// The reference is kept as a plain component and cast on each call; an empty reference gives null,
// which callers have to test.
IEnemyCutBody* Enemy::EnemyCutBody() const { return dynamic_cast<IEnemyCutBody*>(_cutBody.Get()); }

void Enemy::OnLevelInit() {
    // Cleared first so that a repeated init cannot keep an earlier find. The search goes by
    // interface, so whichever implementing component comes first is taken, unless it is being
    // destroyed.
    _cutBody = nullptr;
    for (const auto& component : GameObject().Components())
        if (dynamic_cast<IEnemyCutBody*>(component.get()) && !component->IsDestroying()) {
            _cutBody = component.get();
            break;
        }
    patrol = GameObject().GetComponent<PatrolComponent>();
    // Outfit 0 is taken as the one shown without switching any parts, so the content has to start
    // with its parts active and the other outfits' parts inactive.
    Index = 0;
    isEnd = false;
    CheckConfiguredOutfits();
    if (!BoxCollider)
        engine::Log::Error("Enemy '" + GetTransform().Path() +
                           "': field 'BoxCollider' names no BoxCollider; its trigger stays on after a hit");
    if (engine::Animator* animator = Animator.Get()) {
        // Read once: a second level init must not take the frozen speed for the designed one.
        if (!_speedRead) defaultSpeed = animator->speed;
        _speedRead = true;
        // Depends on patrol and isEnd being set above: without a patrol the animator is stopped
        // here, before the level starts.
        ApplyAnimatorSpeed();
    }
}

void Enemy::OnLevelStart() { WearOutfit(); }

void Enemy::CheckConfiguredOutfits() const {
    const int count = static_cast<int>(EnemyClothes.size());
    // An enemy without outfits wears none whatever the year (ChangeClothes says so).
    if (count == 0) return;
    const auto& entries = ScriptConfigManager::Instance().EnemyClothesConfig.enemyClothesDatas;
    for (const EnemyClothesData& entry : entries) {
        // With two outfits, indices 0 and 1 pass and 2 is reported. Only the first bad entry is
        // reported, since the method returns after it.
        if (entry.ClothesIndex >= 0 && entry.ClothesIndex < count) continue;
        engine::Engine* e = engine::Engine::TryCurrent();
        if (!e) return;
        e->Resources().ReportContentError(
            "EnemyClothesConfig.json: object 'EnemyClothesConfig': the entry of year " + std::to_string(entry.Year) +
            ": field 'ClothesIndex': outfit " + std::to_string(entry.ClothesIndex) + " does not exist: the enemy '" +
            GetTransform().Path() + "' has " + std::to_string(count) + (count == 1 ? " outfit" : " outfits") +
            " (field 'Enemy.EnemyClothes'), numbered from 0");
        return;
    }
}

void Enemy::OnWeaponYearChange(int year) {
    ChangeClothes(ScriptConfigManager::Instance().EnemyClothesConfig.GetClothesData(year).ClothesIndex);
}

void Enemy::ChangeClothes(int index) {
    // Years that map to the same outfit end here, so the walk is not restarted at each year
    // change.
    if (index == Index) return;
    const int count = static_cast<int>(EnemyClothes.size());
    if (index < 0 || index >= count) {
        engine::Log::Error("Enemy '" + GetTransform().Path() + "': outfit " + std::to_string(index) +
                           " is asked for, but field 'EnemyClothes' has " + std::to_string(count) +
                           " outfits; it keeps outfit " + std::to_string(Index));
        return;
    }
    // The walk is cleared before the swap because it was started with the old outfit's animator;
    // WearOutfit hands it the new one. Index moves between the two calls, so the old parts go off
    // and the new ones come on.
    if (PatrolComponent* walk = patrol.Get()) walk->Clear();
    SetOutfitActive(Index, false);
    Index = index;
    SetOutfitActive(Index, true);
    WearOutfit();
}

void Enemy::OnRoadFinish() {
    LevelUnit::OnRoadFinish();
    // Also read by WearOutfit and ApplyAnimatorSpeed, so an outfit change after this point neither
    // restarts the walk nor sets a speed other than 0.
    isEnd = true;
    if (engine::Animator* animator = Animator.Get()) animator->speed = 0.0f;
    if (PatrolComponent* walk = patrol.Get()) walk->Clear();
}

void Enemy::OnTriggerEnter(engine::Collider& other) {
    // Its own parts (the outfit's body and pieces) never hit it.
    if (other.GetTransform().IsChildOf(GetTransform())) return;
    // This flag, not the collider, is what guarantees a single hit: BoxCollider may be empty, and
    // then the trigger stays on.
    if (_hit) return;
    _hit = true;
    if (engine::BoxCollider* trigger = BoxCollider.Get()) trigger->SetEnabled(false);

    LevelService* level = LevelService::Current();
    if (!isEnd) {
        if (level) level->ChangeScore(info, YearChangeCause::Enemy);
        if (WeaponRoot* root = WeaponRoot::Instance()) root->PlayEffect(Const::Effect::Enemy, 0.0f);
    }
    // The level hears of the contact after the road end too, unlike the year change, the effect
    // and the knock-back. The knock-back fetches Animator only after these level calls, so if they
    // change the outfit, the new one plays it.
    if (level) level->EnemyDie(this);
    // After the road end every enemy stays frozen.
    if (!isEnd) PlayHit(Animator.Get(), defaultSpeed);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::BeHit, 1);
}

engine::SceneObject* Enemy::BodyOf(int index) const {
    if (index < 0 || index >= static_cast<int>(EnemyClothes.size())) {
        engine::Log::Error("Enemy '" + GetTransform().Path() + "': field 'EnemyClothes' has no outfit " +
                           std::to_string(index));
        return nullptr;
    }
    const std::vector<engine::Ref<engine::SceneObject>>& items = EnemyClothes[static_cast<size_t>(index)].ClothesItems;
    // Null both for an empty list and for a first item whose object is missing; one error covers
    // the two cases.
    engine::SceneObject* body = items.empty() ? nullptr : items.front().Get();
    if (!body)
        engine::Log::Error("Enemy '" + GetTransform().Path() + "': field 'EnemyClothes[" + std::to_string(index) +
                           "].ClothesItems' has no body (item 0)");
    return body;
}

void Enemy::SetOutfitActive(int index, bool active) {
    if (index < 0 || index >= static_cast<int>(EnemyClothes.size())) return;
    for (const engine::Ref<engine::SceneObject>& item : EnemyClothes[static_cast<size_t>(index)].ClothesItems)
        if (engine::SceneObject* part = item.Get()) part->SetActive(active);
}

void Enemy::WearOutfit() {
    engine::SceneObject* body = BodyOf(Index);
    // Replaces the animator set in the content. Without a body it becomes null, and the cut body
    // and the walk are then handed null as well.
    Animator = body ? body->GetComponent<engine::Animator>() : nullptr;
    if (body && !Animator)
        engine::Log::Error("Enemy '" + GetTransform().Path() + "': the body '" + body->Name() + "' of outfit " +
                           std::to_string(Index) + " has no Animator");
    if (IEnemyCutBody* cut = EnemyCutBody()) cut->SetBody(body);
    // After the road end the enemy stays frozen whatever it wears.
    if (PatrolComponent* walk = patrol.Get(); walk && !isEnd) {
        walk->SetAnimator(Animator.Get());
        walk->Patrol();
    }
    // Comes last so that this speed stands over any the walk may have set.
    ApplyAnimatorSpeed();
}

void Enemy::ApplyAnimatorSpeed() {
    engine::Animator* animator = Animator.Get();
    if (!animator) return;
    // With a designed speed of 1.2, a patrolling enemy gets 1.2 and a standing one 0; once isEnd
    // is set both get 0. The speed read at the first init serves every later outfit, whatever its
    // own animator was designed with.
    animator->speed = patrol && !isEnd ? defaultSpeed : 0.0f;
}
