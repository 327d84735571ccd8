/*
 * Collects the runner's units once, then passes level phases and frame updates down to them and
 * single requests to the movement unit or the model holder. Lifecycle calls first go through
 * EnsureLoaded, so they work before the first frame; the direct forwards do not, and do nothing or
 * give 0 until loading has found their target. A level start opens the gate that Update checks and
 * a level finish closes it, each also telling the skill service and the effect manager after the
 * units.
 */
#include "game/weapons/WeaponRoot.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "game/feedback/EffectManager.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponUnit.h"

namespace {
// The constant exists only for its initialiser, which registers the type at program start. The
// strings are the keys used in content, so renaming one breaks content already written.
const bool kRegisteredWeaponRoot =
    engine::RegisterComponent<WeaponRoot>("WeaponRoot", [](engine::FieldList<WeaponRoot>& f) {
        f.Field("TransRoot", &WeaponRoot::TransRoot).Field("OriginalPos", &WeaponRoot::OriginalPos);
    });

template <class F>
void ForEachUnit(const std::vector<engine::Ref<WeaponUnit>>& units, F&& f) {
    // A hook may destroy a unit; its reference then reads empty and is skipped.
    for (size_t i = 0; i < units.size(); ++i)
        if (WeaponUnit* unit = units[i].Get()) f(*unit);
}

// A local static returned by reference: it exists by the first call, even one made during another
// file's static initialisation.
WeaponRoot::SkillSeamFinder& DefaultSkillSeam() {
    static WeaponRoot::SkillSeamFinder finder = nullptr;
    return finder;
}
}  // namespace

engine::Transform& WeaponRoot::GetTransRoot() const {
    if (engine::SceneObject* root = TransRoot.Get()) return root->GetTransform();
    return GetTransform();
}

WeaponParentNode* WeaponRoot::GetWeaponParentNode() const { return mWeaponParentNode.Get(); }

void WeaponRoot::SetDefaultSkillSeam(SkillSeamFinder finder) { DefaultSkillSeam() = finder; }

// Looked up anew on each use, so a finder registered or a seam changed later takes effect at once.
WeaponSkillSeam* WeaponRoot::SkillSeam() const {
    if (skillSeam_) return skillSeam_;
    SkillSeamFinder finder = DefaultSkillSeam();
    return finder ? finder() : nullptr;
}

void WeaponRoot::Start() { EnsureLoaded(); }

void WeaponRoot::EnsureLoaded() {
    if (loaded_) return;
    // Set before the work: a unit whose OnLoaded calls back into a lifecycle method then returns
    // at the guard instead of loading again without end.
    loaded_ = true;
    engine::SceneObject& self = GameObject();
    mWeaponParentNode = self.GetComponentInChildren<WeaponParentNode>();
    _weaponUnits.clear();
    // The holder is a WeaponUnit too, so it gets its hooks through this list; the separate
    // reference serves direct requests.
    for (WeaponUnit* unit : self.GetComponentsInChildren<WeaponUnit>()) _weaponUnits.emplace_back(unit);
    _moveControl = self.GetComponent<MoveControl>();
    if (!mWeaponParentNode) engine::Log::Error("WeaponRoot '" + self.Name() + "': no WeaponParentNode below it");
    if (!_moveControl) engine::Log::Error("WeaponRoot '" + self.Name() + "': no MoveControl on it");
    GetTransform().SetLocalPosition(OriginalPos);
    OnLoaded();
}

void WeaponRoot::OnLoaded() {
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.OnLoaded(); });
}

void WeaponRoot::OnLevelInit() {
    EnsureLoaded();
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.OnLevelInit(); });
    // Comes after the units' hooks so that solid is the final state, whatever a boost or a hook
    // left behind.
    if (WeaponParentNode* holder = mWeaponParentNode.Get()) holder->SetColliderState(false);
}

void WeaponRoot::OnLevelStart() {
    EnsureLoaded();
    // Changed before the hooks run, so a unit asking IsLevelStart() inside OnLevelStart already
    // reads true.
    _levelStart = true;
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.OnLevelStart(); });
    if (WeaponSkillSeam* skills = SkillSeam()) skills->OnLevelStart();
    if (EffectManager* effects = EffectManager::Instance()) effects->OnLevelStart();
}

void WeaponRoot::OnLevelFinish() {
    EnsureLoaded();
    _levelStart = false;
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.OnLevelFinish(); });
    if (WeaponSkillSeam* skills = SkillSeam()) skills->OnLevelEnd();
    if (EffectManager* effects = EffectManager::Instance()) effects->OnLevelEnd();
}

// Leaves _levelStart alone: units keep getting FrameUpdate through the run-out until
// OnLevelFinish.
void WeaponRoot::OnRoadFinish() {
    EnsureLoaded();
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.OnRoadFinish(); });
}

void WeaponRoot::OnWeaponYearChange(int year) {
    EnsureLoaded();
    ForEachUnit(_weaponUnits, [year](WeaponUnit& u) { u.OnWeaponYearChange(year); });
}

void WeaponRoot::Clear() {
    EnsureLoaded();
    GetTransform().SetLocalPosition(OriginalPos);
    ForEachUnit(_weaponUnits, [](WeaponUnit& u) { u.Clear(); });
}

void WeaponRoot::Update() {
    if (!_levelStart) return;
    const float deltaTime = engine::CurrentTime().deltaTime;
    // A paused game (no time passing) drives nothing: pushes would pile up for the next step.
    if (deltaTime <= 0.0f) return;
    ForEachUnit(_weaponUnits, [deltaTime](WeaponUnit& u) { u.FrameUpdate(deltaTime); });
}

void WeaponRoot::SetYearList(const std::vector<int>& yearList) { personYearList = yearList; }

// With {10, 20, 30}, year 10 gives 20, 25 gives 30 and 30 wraps to 10. The scan stops at the first
// match, so the result is the nearest threshold only in an ascending list.
int WeaponRoot::GetNextYear(int year) const {
    for (int threshold : personYearList)
        if (threshold > year) return threshold;
    return personYearList.empty() ? 0 : personYearList.front();
}

void WeaponRoot::BonusUseUpYear() {
    if (MoveControl* move = _moveControl.Get()) move->OnYearUseup();
}

void WeaponRoot::ChangeCarToSetSpeed(float speed) {
    if (MoveControl* move = _moveControl.Get()) move->ChangeCarToSetSpeed(speed);
}

void WeaponRoot::ChangeSpeedBySkill(float speed, bool isAdd) {
    if (MoveControl* move = _moveControl.Get()) move->ChangeSpeedBySkill(speed, isAdd);
    if (WeaponParentNode* holder = mWeaponParentNode.Get()) holder->SetColliderState(true);
}

void WeaponRoot::EndSpeedSkill() {
    if (MoveControl* move = _moveControl.Get()) move->EndSpeedSkill();
    // The boost has ended by now, but colliders stay trigger-only while invincibility runs;
    // Invincible(false) or the next OnLevelInit makes them solid.
    if (const WeaponSkillSeam* skills = SkillSeam(); skills && skills->HasInvincibleSkill()) return;
    if (WeaponParentNode* holder = mWeaponParentNode.Get()) holder->SetColliderState(false);
}

void WeaponRoot::Invincible(bool state) {
    if (WeaponParentNode* holder = mWeaponParentNode.Get()) holder->SetColliderState(state);
}

float WeaponRoot::GetUpdateSpeed() const {
    MoveControl* move = _moveControl.Get();
    return move ? move->GetUpdateSpeed() : 0.0f;
}

// 0 also stands for a missing MoveControl, so check it before dividing by it.
float WeaponRoot::GetMass() const {
    MoveControl* move = _moveControl.Get();
    return move ? move->GetMass() : 0.0f;
}

void WeaponRoot::RoadStateCheck(bool isGround) {
    if (MoveControl* move = _moveControl.Get()) move->RoadStateCheck(isGround);
}

void WeaponRoot::PlayEffect(std::string_view name, float activeRecycleTime) {
    if (WeaponParentNode* holder = mWeaponParentNode.Get()) holder->PlayEffect(name, activeRecycleTime, false);
}
