/*
 * Runs the timed skills from pickup to expiry. PickUpItem filters for the player and hands the
 * numbers to ItemTrigger, which picks a start method; that method changes the runner through
 * WeaponRoot and records a Skill with an absolute end time. Update then ends the due skills by
 * running their stored callbacks, and pulls coins while the magnet lasts. OnLevelStart has to come
 * first: Update does nothing without it, and Magnet finds its candidates in the list made there.
 * The recursive mutexes let a callback re-enter on the same thread, so the walking flags are what
 * keep a list from changing under a loop.
 */
#include "game/gameplay/SkillManager.h"

#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/core/extend/WalkScope.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/scene/World.h"
#include "game/core/Const.h"
#include "game/core/LevelService.h"
#include "game/gameplay/Coin.h"
#include "game/weapons/WeaponRoot.h"

namespace {

const bool kRegisteredSkillManager = engine::RegisterComponent<SkillManager>("SkillManager");
// The runner reaches this service for level start and end unless it is given another seam.
const bool kSkillSeamRegistered =
    (WeaponRoot::SetDefaultSkillSeam([]() -> WeaponSkillSeam* { return SkillManager::Instance(); }), true);

// The runner, when there is one; never creates one.
size_t ValuesNeeded(ESkillType type) {
    // These counts must cover the highest index ItemTrigger reads for each type: Speed reads
    // values[0] and values[1], hence 2. A new skill type needs a case both here and there.
    switch (type) {
        case ESkillType::Speed:
        case ESkillType::AcceleratedSpeed:
        case ESkillType::Magnet: return 2;
        case ESkillType::Invincible: return 1;
        case ESkillType::none: break;
    }
    return 0;
}

void ReportStarted(ESkillType type, float effectTime) {
    if (LevelService* level = LevelService::Current()) level->SkillStarted(SkillTypeName(type), effectTime);
}

void ReportEnded(ESkillType type) {
    if (LevelService* level = LevelService::Current()) level->SkillEnded(SkillTypeName(type));
}

}  // namespace

// The end is stored as a point on the game clock, not as a remaining time: a 5 second skill
// started at 12 ends at 17.
Skill::Skill(ESkillType type, float effectTime, SkillEnd callback)
    : eSkillType(type),
      endTime(static_cast<float>(engine::CurrentTime().time) + effectTime),
      callBack(std::move(callback)) {}

float SkillManager::Now() { return static_cast<float>(engine::CurrentTime().time); }

void SkillManager::OnLevelStart() {
    levelStart = true;
    skillList.reserve(8);  // one entry per skill type at most; made before play
    if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) {
        mCarRoot = &root->GameObject();
        const glm::vec3 p = root->GetTransform().Position();
        mRootPos = {p.x, p.z};
    } else {
        // Drops the runner of an earlier level; CheckMagnetObjs returns early while this is unset.
        mCarRoot.Reset();
        engine::Log::Error("SkillManager: no weapon root at level start; the magnet pulls nothing");
    }
    std::vector<engine::Ref<engine::SceneObject>>& coins = tagObjs[std::string(kCoinTag)];
    // Keeps a second start without a level end between from listing the coins twice.
    coins.clear();
    for (engine::SceneObject* obj : GameObject().GetWorld().FindGameObjectsWithTag(kCoinTag)) coins.emplace_back(obj);
    coinList.reserve(coins.size());  // the magnet gathers from these in play
}

void SkillManager::OnLevelEnd() {
    // skillList and isMagnet are left as they are. A skill whose time runs out between levels
    // therefore has its end action run on the first Update after the next OnLevelStart.
    levelStart = false;
    // With the tag entry gone, Magnet takes its warning path and starts nothing until a level
    // start lists the coins again.
    tagObjs.clear();
}

void SkillManager::ItemTrigger(ESkillType eSkillType, engine::SceneObject* target, std::span<const float> values) {
    if (eSkillType == ESkillType::none) return;
    // The start calls below index into values without checking, so a short span has to be turned
    // away here.
    if (values.size() < ValuesNeeded(eSkillType)) {
        engine::Log::Error("SkillManager: skill " + std::string(SkillTypeName(eSkillType)) + " needs " +
                           std::to_string(ValuesNeeded(eSkillType)) + " values, got " + std::to_string(values.size()) +
                           "; nothing started");
        return;
    }
    switch (eSkillType) {
        case ESkillType::Speed: SpeedChange(target, values[0], values[1]); break;
        case ESkillType::Magnet: Magnet(target, kCoinTag, values[0], values[1]); break;
        case ESkillType::Invincible: InvincibleObj(target, values[0]); break;
        case ESkillType::AcceleratedSpeed: AcceleratedSpeedChange(target, values[0], values[1]); break;
        case ESkillType::none: break;
    }
}

void SkillManager::PickUpItem(engine::SceneObject& item, engine::SceneObject& entering, ESkillType type,
                              std::initializer_list<float> values) {
    // Other objects pass through without using the item up, so it stays on the road for the
    // player.
    if (entering.Tag() != Const::Tags::Player) return;
    if (SkillManager* skills = Instance()) skills->ItemTrigger(type, &entering, values);
    else
        engine::Log::Error("Skill item '" + item.GetTransform().Path() + "': no SkillManager; the skill " +
                           std::string(SkillTypeName(type)) + " was not started");
    // The item goes away even when no skill was started, whether for lack of a manager or because
    // the start was dropped.
    item.SetActive(false);
}

bool SkillManager::HasSkill(ESkillType type) const {
    // End actions call this while EndSkillItem holds the same lock on the same thread, which is
    // why the mutex is recursive.
    std::lock_guard lock(skillLock_);
    for (const Skill& skill : skillList)
        if (skill.eSkillType == type) return true;
    return false;
}

// Called before a start touches the runner. The lock is released on return, so PasteSkillItem
// tests the flag again for itself.
bool SkillManager::MayStart(ESkillType type, const engine::SceneObject* target) const {
    if (!target || target->Tag() != Const::Tags::Player) return false;
    std::lock_guard lock(skillLock_);
    if (mIslock) {
        engine::Log::Warning("SkillManager: skill " + std::string(SkillTypeName(type)) +
                             " dropped: the skill list is being walked");
        return false;
    }
    return true;
}

void SkillManager::StartSpeedSkill(ESkillType type, float speed, bool isAdd, float effectTime) {
    if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) {
        root->ChangeSpeedBySkill(speed, isAdd);
        root->PlayEffect(Const::Effect::ActiveAcceleration, effectTime);
        root->PlayEffect(Const::Effect::FireTrail, effectTime);
    }
    // The end action looks the runner up when it runs instead of capturing it now, because the
    // runner may be gone by then.
    PasteSkillItem(Skill(type, effectTime, [] {
        if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) root->EndSpeedSkill();
    }));
    ReportStarted(type, effectTime);
}

void SkillManager::SpeedChange(engine::SceneObject* target, float speed, float effectTime) {
    if (!MayStart(ESkillType::Speed, target)) return;
    StartSpeedSkill(ESkillType::Speed, speed, false, effectTime);
}

void SkillManager::AcceleratedSpeedChange(engine::SceneObject* target, float speed, float effectTime) {
    if (!MayStart(ESkillType::AcceleratedSpeed, target)) return;
    StartSpeedSkill(ESkillType::AcceleratedSpeed, speed, true, effectTime);
}

void SkillManager::InvincibleObj(engine::SceneObject* target, float effectTime) {
    if (!MayStart(ESkillType::Invincible, target)) return;
    if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) {
        root->Invincible(true);
        root->PlayEffect(Const::Effect::Invincible, effectTime);
    }
    PasteSkillItem(Skill(ESkillType::Invincible, effectTime, [this] {
        // A running speed skill keeps the colliders trigger-only; its own end makes them solid.
        if (HasSkill(ESkillType::Speed) || HasSkill(ESkillType::AcceleratedSpeed)) return;
        if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) root->Invincible(false);
    }));
    ReportStarted(ESkillType::Invincible, effectTime);
}

void SkillManager::Magnet(engine::SceneObject* target, std::string_view tag, float radius, float effectTime) {
    if (!MayStart(ESkillType::Magnet, target)) return;
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto entry = tagObjs.find(tag);
    if (entry == tagObjs.end()) {
        engine::Log::Warning("场景物件暂时没检测tag为：" + std::string(tag) + " 的物体");
        return;
    }
    {
        std::lock_guard lock(coinLock_);
        // While the coins are being walked the previous candidates stay, but the magnet still
        // starts with its new radius and end time.
        if (!mCoinIslock) {
            coinList.clear();
            for (const engine::Ref<engine::SceneObject>& ref : entry->second) {
                engine::SceneObject* obj = ref.Get();
                if (!obj || !obj->ActiveSelf()) continue;
                if (Coin* coin = obj->GetComponent<Coin>()) coinList.emplace_back(coin);
            }
        }
    }
    isMagnet = true;
    magnetRadius = radius;
    // Update checks this time by itself, next to isMagnet, which the recorded skill's end action
    // clears.
    endMagnetTime = Now() + effectTime;
    if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) root->PlayEffect(Const::Effect::Magnet, effectTime);
    PasteSkillItem(Skill(ESkillType::Magnet, effectTime, [this] { isMagnet = false; }));
    ReportStarted(ESkillType::Magnet, effectTime);
}

// Keeps one entry per type. For a type already listed, the new callback is discarded and the first
// one stays: Speed due at 20, picked up again at 16 for 3 seconds, now ends at 19.
void SkillManager::PasteSkillItem(Skill item) {
    std::lock_guard lock(skillLock_);
    if (mIslock) return;
    WalkScope walking(mIslock);
    for (Skill& running : skillList) {
        if (running.eSkillType != item.eSkillType) continue;
        // Only the end moves; the start actions were already applied again.
        running.endTime = item.endTime;
        return;
    }
    skillList.push_back(std::move(item));
}

void SkillManager::Update() {
    if (!levelStart) return;
    // Due skills end before the pull, so a magnet expiring this frame no longer attracts coins in
    // it.
    EndSkillItem();
    if (isMagnet && Now() < endMagnetTime) CheckMagnetObjs();
}

void SkillManager::EndSkillItem() {
    std::lock_guard lock(skillLock_);
    if (mIslock) return;
    WalkScope walking(mIslock);
    // Read once, so that every entry in this pass is judged against the same time.
    const float now = Now();
    // Last to first, so that removing an entry leaves the ones still to visit in place.
    for (size_t i = skillList.size(); i-- > 0;) {
        // An end time equal to now counts as due. The index is tested again because an end action
        // has run since the loop last looked at the size.
        if (i >= skillList.size() || skillList[i].endTime > now) continue;
        // Copied out because the entry may be erased before ReportEnded needs the type.
        const ESkillType type = skillList[i].eSkillType;
        if (engine::Log::Enabled(engine::LogLevel::Info))
            engine::Log::Info("技能：" + std::string(SkillTypeName(type)) + "结束 " + ShortestText(now));
        // The skill stays listed while its end action runs, so the action still sees it.
        if (skillList[i].callBack) skillList[i].callBack();
        // Erases only if the slot still holds the type whose end action just ran.
        if (i < skillList.size() && skillList[i].eSkillType == type)
            skillList.erase(skillList.begin() + static_cast<std::ptrdiff_t>(i));
        ReportEnded(type);
    }
}

void SkillManager::CheckMagnetObjs() {
    std::lock_guard lock(coinLock_);
    if (mCoinIslock) return;
    WalkScope walking(mCoinIslock);
    engine::SceneObject* root = mCarRoot.Get();
    if (!root) return;
    const glm::vec3 p = root->GetTransform().Position();
    mRootPos = {p.x, p.z};
    // Squaring would hide the sign: a radius of -3 would otherwise reach as far as 3.
    if (magnetRadius < 0.0f) return;
    const float radiusSq = magnetRadius * magnetRadius;
    for (size_t i = 0; i < coinList.size(); ++i) {
        Coin* coin = coinList[i].Get();
        // A collected coin is hidden; pulling it again would pay it a second time when the
        // level end shows it again.
        if (!coin || !coin->GameObject().ActiveInHierarchy()) continue;
        const glm::vec3 c = coin->GetTransform().Position();
        const float dx = c.x - mRootPos.x;
        // mRootPos is a 2D vector holding x and z, so its y is the runner's z. Height plays no
        // part: with radius 5, a coin at dx 3 and dz 4 gives 25 <= 25 and is pulled.
        const float dz = c.z - mRootPos.y;
        // The coin ignores the speed: it flies at its own pull rate.
        if (dx * dx + dz * dz <= radiusSq) coin->StarFollow(root->GetTransform(), 0.0f);
    }
}
