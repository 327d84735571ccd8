/*
 * Runs a road pickup that changes the year: it keeps one model per year bracket, shows the one
 * that fits and applies its calculation when the player drives in. Init arms the pickup and
 * decides whether it raises or lowers; Prepare builds further models hidden, and ChangeModel swaps
 * them by toggling objects. All of them share unitPool, keyed by bracket Score, and curSource, the
 * key of the model on show. Once OnTriggerEnter sets isTriggered, the model stays as it is until
 * the next Init.
 */
#include "game/gameplay/AgeUnit.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/LevelService.h"
#include "game/weapons/WeaponRoot.h"

namespace {

const bool kRegisteredAgeUnit = engine::RegisterComponent<AgeUnit>("AgeUnit", [](engine::FieldList<AgeUnit>& f) {
    f.Field("unitInfo", &AgeUnit::unitInfo).Field("obj_default", &AgeUnit::obj_default);
});

std::string Where(const engine::SceneObject& o) { return "AgeUnit '" + o.GetTransform().Path() + "'"; }

// An instance of the template at `path` under `owner`, keeping the template's local placement.
// Null when the path is empty (nothing to show) or names no usable template (logged).
engine::SceneObject* CreateUnder(engine::SceneObject& owner, const std::string& path, std::string_view field) {
    if (path.empty()) return nullptr;
    engine::Engine* running = engine::Engine::TryCurrent();
    // Without a running engine the template counts as missing, so the error below is logged
    // instead of a crash.
    const auto item = running ? running->Resources().LoadTemplate(path) : nullptr;
    if (!item) {
        engine::Log::Error(Where(owner) + ": field '" + std::string(field) + "': no usable object template '" + path +
                           "'; nothing is placed");
        return nullptr;
    }
    return owner.GetWorld().Instantiate(*item, &owner.GetTransform(), false);
}

// A reference whose object is gone is skipped.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}

}  // namespace

void UnitScore::DescribeFields(engine::FieldList<UnitScore>& f) {
    f.Field("Score", &UnitScore::Score)
        .Field("obj_AddUnit", &UnitScore::obj_AddUnit)
        .Field("obj_DecUnit", &UnitScore::obj_DecUnit);
}

void AgeUnit::Init(const UnitScore& data) {
    // The flag has to fall before ChangeModel, which returns at once for a collected pickup.
    // badguy must be set before it too, because CreateModel picks the template and the sound by
    // it.
    isTriggered = false;
    const ECalculateType op = unitInfo.CalculateType;
    badguy = op == ECalculateType::Subtraction || op == ECalculateType::Division;
    ChangeModel(data);
    if (!badguy) {
        SetActive(gobj_effect, false);
        return;
    }
    // A level initialised twice (the flow does) shows the smoke it already made, instead of a
    // second one that would stay visible after the pickup is collected.
    if (engine::SceneObject* smoke = gobj_effect.Get(); smoke && !smoke->IsDestroying()) {
        smoke->SetActive(true);
        return;
    }
    gobj_effect = CreateUnder(GameObject(), std::string(SmokeTemplate), "smoke");
}

void AgeUnit::ChangeModel(const UnitScore& data) {
    if (isTriggered) return;
    const int key = data.Score;
    // Key 0 is let through because curSource is also 0 when nothing has been shown. With brackets
    // 0 and 50, the first call with 0 still creates a model, while a second call with 50 in a row
    // stops here.
    if (curSource == key && key != 0) return;
    const auto found = unitPool.find(key);
    if (found != unitPool.end() && found->second.IsAlive()) {
        // Hiding comes before showing: when the key is 0 and already current, both lines touch the
        // same object, and the reverse order would leave it invisible.
        if (const auto shown = unitPool.find(curSource); shown != unitPool.end()) SetActive(shown->second, false);
        found->second->SetActive(true);
    } else {
        if (const auto shown = unitPool.find(curSource); shown != unitPool.end()) SetActive(shown->second, false);
        // A null result is stored as well. It does not count as alive, so the next change to this
        // bracket tries to create the model again.
        unitPool[key] = CreateModel(data);
    }
    curSource = key;
}

engine::SceneObject* AgeUnit::CreateModel(const UnitScore& data) {
    // The sound depends only on the direction of the pickup, so every bracket's model sets the
    // same one.
    TriggerSound = badguy ? Const::Sound::BeHit : Const::Sound::GotUnit;
    return badguy ? CreateUnder(GameObject(), data.obj_DecUnit, "obj_DecUnit")
                  : CreateUnder(GameObject(), data.obj_AddUnit, "obj_AddUnit");
}

void AgeUnit::Prepare(const UnitScore& data) {
    if (isTriggered) return;
    const auto found = unitPool.find(data.Score);
    // An existing model is left untouched, which also keeps the one on show from being hidden
    // below.
    if (found != unitPool.end() && found->second.IsAlive()) return;
    engine::SceneObject* model = CreateModel(data);
    // curSource is not changed here: preparing a bracket does not make it the current one.
    if (model) model->SetActive(false);
    unitPool[data.Score] = model;
}

void AgeUnit::Clear() {
    // Back to 0 so that the next ChangeModel cannot take an old key for a model still on show and
    // skip creating it.
    curSource = 0;
    unitPool.clear();
}

engine::SceneObject* AgeUnit::ShownModel() const {
    const auto shown = unitPool.find(curSource);
    return shown == unitPool.end() ? nullptr : shown->second.Get();
}

void AgeUnit::OnTriggerEnter(engine::Collider& other) {
    if (isTriggered || other.GameObject().Tag() != Const::Tags::Player) return;
    // Set before the score changes: a year change hands new brackets to the pickups, and
    // ChangeModel must already ignore this one or a model could reappear on it.
    isTriggered = true;
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(TriggerSound, 1);
    LevelService* level = LevelService::Current();
    if (level) level->ChangeScore(unitInfo, YearChangeCause::Pickup);
    else engine::Log::Error(Where(GameObject()) + ": no level controller; the pickup changed no year");
    if (const auto shown = unitPool.find(curSource); shown != unitPool.end()) SetActive(shown->second, false);
    SetActive(gobj_effect, false);
    if (WeaponRoot* root = WeaponRoot::Instance())
        root->PlayEffect(badguy ? Const::Effect::BadUnit : Const::Effect::GoodUnit, 0.0f);
    // Reported last, when the year has been changed and the pickup is hidden. Without a level the
    // pickup is still used up, but nothing is reported.
    if (level) level->ReportPickupCollected(badguy, unitInfo);
}

void AgeUnit::EditorCreate() { CreateUnder(GameObject(), obj_default, "obj_default"); }

void AgeUnit::EditorClear() {
    engine::Transform& self = GetTransform();
    // Counts down so that a removed child cannot shift the ones still to visit: three children go
    // in the order 2, 1, 0.
    for (int i = self.ChildCount(); i-- > 0;)
        if (engine::Transform* child = self.GetChild(i)) GameObject().GetWorld().Destroy(&child->GameObject());
}
