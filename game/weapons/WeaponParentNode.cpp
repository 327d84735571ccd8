/*
 * Keeps the model that matches the year in sight and parks the one it replaces. Level init selects
 * through SetActive, and later year changes go through CheckWeaponYearChange; both hide the old
 * model before SetCurWeapon shows the new one and takes over its effect points. Effects are then
 * looked up by name among those points, and observers hear of a change once the swap is complete.
 */
#include "game/weapons/WeaponParentNode.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/weapons/GunScoreConfig.h"
#include "game/core/Const.h"
#include "game/feedback/EffectManager.h"
#include "game/core/LevelService.h"
#include "game/weapons/Person.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponRoot.h"

namespace {
const bool kRegisteredWeaponParentNode = engine::RegisterComponent<WeaponParentNode>(
    "WeaponParentNode", [](engine::FieldList<WeaponParentNode>& f) { f.Field("Config", &WeaponParentNode::Config); });

std::string_view NameOf(const WeaponNode* node) {
    return node ? std::string_view(node->GameObject().Name()) : std::string_view();
}

engine::Transform* EffectPointTransform(const EffectPoint& point) { return point.parent; }

engine::SceneObject* EffectPointObject(const EffectPoint& point) {
    return point.parent ? &point.parent->GameObject() : nullptr;
}

// The year the level is at now; 0 outside a level scene.
int CurrentLevelYear() {
    LevelService* level = LevelService::Current();
    return level ? level->ShownYear() : 0;
}
}  // namespace

void WeaponParentNode::OnLoaded() {
    _weaponNodes.clear();
    for (WeaponNode* node : GameObject().GetComponentsInChildren<WeaponNode>()) _weaponNodes.emplace_back(node);
    // Room for the largest model's effect points, so a model change in play copies without growing.
    size_t mostPoints = 0;
    for (const engine::Ref<WeaponNode>& node : _weaponNodes) {
        if (!node) continue;
        // Must come before the figure is read: the node settles there which figure it uses, and
        // that figure's points are the ones to count.
        node->OnLoaded();
        if (const ::Person* figure = node->Person.Get()) mostPoints = std::max(mostPoints, figure->effectList.size());
    }
    effectPointList.reserve(mostPoints);
    GunScoreConfig* config = Config.Get();
    if (!config) {
        engine::Log::Error("WeaponParentNode '" + GameObject().Name() +
                           "': field 'Config' names no GunScoreConfig; no model follows the year");
        return;
    }
    if (WeaponRoot* root = WeaponRoot::Instance()) root->SetYearList(config->GetWeaponYearList());
}

void WeaponParentNode::OnLevelInit() {
    mIsRoadFinish = false;
    defaultYear = 0;
    // Has to precede the loop below: it loads the effect points of the model now shown, and the
    // loop then switches off even those the refresh carried over as still playing.
    SetActive(true);
    // No effect is visible when a level begins.
    for (const EffectPoint& point : effectPointList)
        if (engine::SceneObject* obj = EffectPointObject(point)) obj->SetActive(false);
}

void WeaponParentNode::OnLevelStart() {
    for (const engine::Ref<WeaponNode>& node : _weaponNodes)
        if (node) node->OnStart();
}

void WeaponParentNode::OnLevelFinish() {
    for (const engine::Ref<WeaponNode>& node : _weaponNodes)
        if (node) node->OnFinish();
}

// Later year changes still swap the model, but without effect or pop, and observers receive an
// empty effect name.
void WeaponParentNode::OnRoadFinish() { mIsRoadFinish = true; }

void WeaponParentNode::FrameUpdate(float deltaTime) {
    if (!IsActive) return;
    if (WeaponNode* weapon = CurWeapon.Get())
        if (::Person* figure = weapon->Person.Get()) figure->FrameUpdate(deltaTime);
}

// Null without a Config. SetActive then ends up with no current model, while a year change keeps
// the one already shown.
WeaponNode* WeaponParentNode::ModelForYear(int year) const {
    GunScoreConfig* config = Config.Get();
    return config ? config->GetWeaponObj(year) : nullptr;
}

// CurWeapon still names the parked model afterwards; the caller must replace it or show it again.
void WeaponParentNode::HideCurrent() {
    WeaponNode* weapon = CurWeapon.Get();
    if (!weapon) return;
    weapon->SetOutSight();
    if (::Person* figure = weapon->Person.Get()) figure->Hide();
}

void WeaponParentNode::SetActive(bool state) {
    IsActive = state;
    const WeaponNode* before = CurWeapon.Get();
    HideCurrent();
    // Deactivating does not simply hide the model: it selects whatever the config gives for year
    // 0.
    const int year = state ? CurrentLevelYear() : 0;
    // Assigned directly because SetCurWeapon ignores null; otherwise a year without a model would
    // leave the parked one as current.
    CurWeapon = ModelForYear(year);
    SetCurWeapon(CurWeapon.Get());
    // The same model hidden and shown again is not reported as a change.
    if (CurWeapon.Get() != before) NotifyModelChange(before, year, {});
}

bool WeaponParentNode::CheckWeaponYearChange(int year) {
    if (!IsActive) return false;
    WeaponNode* weapon = ModelForYear(year);
    // Years that map to the model already shown stop here, so its trails are not cleared and its
    // effects are not refreshed.
    if (!weapon || weapon == CurWeapon.Get()) return false;
    HideCurrent();
    SetCurWeapon(weapon);
    return true;
}

void WeaponParentNode::OnWeaponYearChange(int year) {
    // Taken before the check, which overwrites CurWeapon on a swap.
    const WeaponNode* before = CurWeapon.Get();
    const bool changed = CheckWeaponYearChange(year);
    std::string_view effect;
    if (changed && !mIsRoadFinish) {
        // The direction comes from the years, not the models: 1950 to 1980 is a rise, 1980 to 1950
        // a fall.
        effect = defaultYear < year ? Const::Effect::LevelUp : Const::Effect::LevelDown;
        // Played after the swap, so the name is looked up among the new model's points and the
        // effect appears on the model in view.
        PlayEffect(effect, 0.0f, false);
        if (WeaponNode* shown = CurWeapon.Get(); shown && effect == Const::Effect::LevelUp) shown->PlayLevelUpPop();
    }
    // Updated even when the model stayed the same, so the next direction is measured from the year
    // of the previous call.
    defaultYear = year;
    if (changed) NotifyModelChange(before, year, effect);
}

// Does not park the previous model; HideCurrent must run first, while CurWeapon still names it, or
// two models stand on the road.
void WeaponParentNode::SetCurWeapon(WeaponNode* weapon) {
    if (!weapon) return;
    CurWeapon = weapon;
    weapon->SetInSight();
    ::Person* figure = weapon->Person.Get();
    if (figure) figure->Show();
    // A model without a figure has no effect points.
    // (Not a conditional expression: with an empty list as the other branch it would copy the figure's.)
    static const std::vector<EffectPoint> kNoPoints;
    ReflashEffectList(figure ? figure->effectList : kNoPoints);
}

void WeaponParentNode::ReflashEffectList(const std::vector<EffectPoint>& effectPoints) {
    // From here on PlayEffect finds only this model's points.
    effectPointList = effectPoints;
    EffectManager* effects = EffectManager::Instance();
    for (size_t i = 0; i < effectPointList.size(); ++i) {
        const EffectPoint& point = effectPointList[i];
        // Matched by name, so an effect started on the old model carries on here only if this
        // model has a point of the same name. Objects of points that are not playing are switched
        // off.
        if (effects && effects->isPlaying(point.name)) {
            // The running effect moves onto this model and keeps its end time.
            PlayEffect(point.name, 0.0f, true);
        } else if (engine::SceneObject* obj = EffectPointObject(point)) {
            obj->SetActive(false);
        }
    }
}

void WeaponParentNode::PlayEffect(std::string_view name, float activeRecycleTime, bool isReflash) {
    auto it = std::find_if(effectPointList.begin(), effectPointList.end(),
                           [name](const EffectPoint& p) { return p.name == name; });
    // A name this model has no point for is silently ignored; of duplicates, the first is used.
    if (it == effectPointList.end()) return;
    engine::Transform* transform = EffectPointTransform(*it);
    if (!transform) return;
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(*transform, activeRecycleTime, isReflash);
}

void WeaponParentNode::SetColliderState(bool state) {
    // Covers the parked models too, so the setting still holds after a model change.
    for (const engine::Ref<WeaponNode>& node : _weaponNodes) {
        if (!node) continue;
        if (::Person* figure = node->Person.Get())
            if (engine::Collider* collider = figure->mCollider.Get()) collider->isTrigger = state;
    }
}

// Null and repeated observers are ignored, so each is called once per change. The list does not
// own them: an observer must be removed before it is destroyed.
void WeaponParentNode::AddModelObserver(WeaponModelObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void WeaponParentNode::RemoveModelObserver(WeaponModelObserver* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) return;
    // While notifying, the slot is emptied and the list compacted afterwards.
    if (notifying_) *it = nullptr;
    else observers_.erase(it);
}

void WeaponParentNode::NotifyModelChange(const WeaponNode* from, int year, std::string_view effect) {
    // Without observers no change record is built.
    if (observers_.empty()) return;
    WeaponModelChange change;
    change.frame = engine::CurrentTime().frameCount;
    change.year = year;
    change.fromModel = NameOf(from);
    change.toModel = NameOf(CurWeapon.Get());
    change.effect = effect;
    notifying_ = true;
    // Goes by index and rereads the size because an observer may add another during the call,
    // which can reallocate the list. The newcomer is then told of this same change; slots emptied
    // by a removal are skipped.
    for (size_t i = 0; i < observers_.size(); ++i)
        if (WeaponModelObserver* observer = observers_[i]) observer->OnWeaponModelChanged(change);
    notifying_ = false;
    // Drops the slots emptied during the loop; erasing them at once would have shifted the next
    // observer into a position already passed.
    std::erase(observers_, nullptr);
}
