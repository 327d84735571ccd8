/*
 * Announces a new weapon era with a banner that pops in, holds and fades, and records the furthest
 * era reached. While shown, the screen observes the weapon holder: a model change is looked up in
 * the banner's EraNames, and a level-up starts the animation. The scheduler then calls Update,
 * which draws the banner from the time in shownFor_. OnShow and OnClose pair the observer and the
 * updater, and both registrations must end before the object does.
 */
#include "game/ui/screens/EraBanner.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/extend/Callback.h"
#include "game/core/Const.h"
#include "game/core/extend/Scheduler.h"
#include "game/feedback/SoundManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"

namespace {
// Makes EraNames loadable as content. The order of that list matters, because OnWeaponModelChanged
// compares indexes to tell which era is further on.
const bool kRegisteredEraBanner = engine::RegisterComponent<EraBanner>(
    "EraBanner", [](engine::FieldList<EraBanner>& f) { f.Field("EraNames", &EraBanner::EraNames); });
const bool kRegisteredEraBannerUI =
    UIFramework::Internal::RegisterUIClass<EraBannerUI>("EraBannerUI", EraBannerUIBase::kBindings);

constexpr const char* kBannerTag = "EraBannerUI";

// From 0.6 to 1 with a small overshoot.
float PopScale(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // At t = 0 the bracket is 1 - c3 + c1 = 0, giving 0.6; at t = 0.5 it is about 1.09, giving
    // 1.035, already past full size; at t = 1 it is 1.
    return 0.6f + 0.4f * (1.0f + c3 * u * u * u + c1 * u * u);
}
}  // namespace

void EraName::DescribeFields(engine::FieldList<EraName>& f) {
    f.Field("Model", &EraName::Model).Field("Name", &EraName::Name);
}

// Matches the whole name and returns the first hit if a model is listed twice, or -1 if it is not
// listed.
int EraBanner::IndexOf(std::string_view model) const {
    for (size_t i = 0; i < EraNames.size(); ++i)
        if (EraNames[i].Model == model) return static_cast<int>(i);
    return -1;
}

void EraBannerUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_Banner = UIBinder::Object(uiRoot, kBindings[0].path);
    Txt_Name = UIBinder::Component<engine::Text>(uiRoot, kBindings[1].path);
}

void EraBannerUI::OnInitialize(engine::Transform& uiRoot) {
    EraBannerUIBase::OnInitialize(uiRoot);
    if (engine::SceneObject* banner = Gobj_Banner.Get()) {
        names_ = banner->GetComponent<EraBanner>();
        fade_ = banner->GetComponent<engine::CanvasGroup>();
    }
    // Runs after fade_ is found, since Hide needs the group to make the banner transparent.
    Hide();
}

void EraBannerUI::OnShow(const UIParas&) {
    Hide();
    // Drops the observer of an earlier show first, so showing twice in a row does not leave it
    // registered on an old holder.
    Detach();
    ReachedEra.clear();
    // Below every valid index, so the first model found sets the record.
    reachedIndex_ = -1;
    // Only a runner that exists: asking the root here must not make one.
    if (WeaponRoot* root = WeaponRoot::InstanceIfAny()) holder_ = root->GetWeaponParentNode();
    if (WeaponParentNode* holder = holder_.Get()) {
        holder->AddModelObserver(this);
        // The era the level starts in.
        if (const WeaponNode* current = holder->CurWeapon.Get())
            OnWeaponModelChanged({0, 0, {}, current->GameObject().Name(), {}});
    }
    // The flag keeps a second OnShow without a close between from adding the updater twice.
    if (!updating_) Scheduler::Instance().AddUpdator(Extend::Event::MakeCallback<&EraBannerUI::Update>(this));
    updating_ = true;
}

// Can be repeated without harm: OnDestory and the destructor both come here, and by then the
// holder may be unset and the updater already removed.
void EraBannerUI::OnClose() {
    Detach();
    Hide();
    if (updating_) Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&EraBannerUI::Update>(this));
    updating_ = false;
}

void EraBannerUI::Detach() {
    if (WeaponParentNode* holder = holder_.Get()) holder->RemoveModelObserver(this);
    holder_ = nullptr;
}

void EraBannerUI::OnDestory() { OnClose(); }

EraBannerUI::~EraBannerUI() {
    // At process exit the engine, the holder and the scheduler's users are gone already.
    if (engine::Engine::TryCurrent()) OnClose();
}

void EraBannerUI::OnWeaponModelChanged(const WeaponModelChange& change) {
    const EraBanner* names = names_.Get();
    if (!names) return;
    const int index = names->IndexOf(change.toModel);
    // A model without a name is logged and otherwise ignored; the record and any running banner
    // stay as they are.
    if (index < 0) {
        engine::Log::Error(kBannerTag,
                           "Prefabs/UI/EraBannerUI.json: object 'Banner': field 'EraBanner.EraNames' has no name for "
                           "the model '" +
                               std::string(change.toModel) + "'");
        return;
    }
    const EraName& era = names->EraNames[static_cast<size_t>(index)];
    const bool up = change.effect == Const::Effect::LevelUp;
    // The record does not go back: after index 2, a change to index 1 leaves ReachedEra alone. The
    // announcement below depends on the effect, not on this comparison.
    if (index >= reachedIndex_) {
        reachedIndex_ = index;
        ReachedEra = era.Name;
    }
    if (up) Announce(era.Name);
}

void EraBannerUI::Announce(const std::string& name) {
    engine::SceneObject* banner = Gobj_Banner.Get();
    if (!banner) return;
    if (engine::Text* label = Txt_Name.Get()) label->text = name;
    shownFor_ = 0.0f;
    // Draws the first step at once, so the banner does not wait a frame for the scheduler. A call
    // during a running banner restarts it with the new name.
    Update();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::EraUp, 0);
}

void EraBannerUI::Update() {
    // A negative time means nothing is running, which makes the idle frames cheap.
    if (shownFor_ < 0.0f) return;
    engine::SceneObject* banner = Gobj_Banner.Get();
    if (!banner) return;
    // Taken before the frame time is added, so the first step is drawn at exactly 0, at scale 0.6,
    // however long that frame was.
    const float t = shownFor_;
    shownFor_ += engine::Engine::Current().Time().deltaTime;
    if (t >= ShowTime) {
        Hide();
        return;
    }
    // Scale changes during PopTime only. Opacity stays full through the pop and the hold, then
    // falls linearly to 0 over FadeTime.
    const float scale = t < PopTime ? PopScale(t / PopTime) : 1.0f;
    banner->GetTransform().SetLocalScale({scale, scale, 1.0f});
    if (engine::CanvasGroup* group = fade_.Get())
        group->alpha = t < PopTime + HoldTime ? 1.0f : std::max(0.0f, 1.0f - (t - PopTime - HoldTime) / FadeTime);
}

// Hides through opacity and leaves the object active; Update stops drawing until Announce sets the
// time back to 0.
void EraBannerUI::Hide() {
    shownFor_ = -1.0f;
    if (engine::CanvasGroup* group = fade_.Get()) group->alpha = 0.0f;
}

// Judged by opacity, so a name still counts as showing while it fades; the label keeps its old
// text after Hide and cannot tell by itself.
std::string EraBannerUI::Showing() const {
    const engine::CanvasGroup* group = fade_.Get();
    const engine::Text* label = Txt_Name.Get();
    return group && label && group->alpha > 0.0f ? label->text : std::string();
}
