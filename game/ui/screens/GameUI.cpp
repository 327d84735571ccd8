/*
 * Runs the HUD of a run: binds its widgets, places the year badge over the runner once, then keeps
 * bars and labels current while the screen shows. The level bar is polled from the scheduler's
 * updator, while the year, the end of the road and the multiple arrive as messages. OnShow
 * registers these handlers and OnClose removes them, with listening_ recording which state holds;
 * the destructor covers a screen dropped while still showing. The era banner is opened and closed
 * together with this screen.
 */
#include "game/ui/screens/GameUI.h"

#include <string>

#include "engine/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/extend/StringFormatter.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/EraBanner.h"
#include "game/ui/screens/PauseUI.h"
#include "game/weapons/WeaponRoot.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
// The constant matters only for its initialiser, which registers the screen and its binding table
// under its name at static initialisation.
const bool kRegisteredGameUI = UIFramework::Internal::RegisterUIClass<GameUI>("GameUI", GameUIBase::kBindings);
}  // namespace

// Paths are taken by position in kBindings, so a row added or moved there shifts the index of
// every later widget here.
void GameUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_Level = UIBinder::Object(uiRoot, kBindings[0].path);
    Img_LevelProgress = UIBinder::Component<engine::Image>(uiRoot, kBindings[1].path);
    Txt_Lvid1 = UIBinder::Component<engine::Text>(uiRoot, kBindings[2].path);
    Txt_Lvid2 = UIBinder::Component<engine::Text>(uiRoot, kBindings[3].path);
    Gobj_Year = UIBinder::Object(uiRoot, kBindings[4].path);
    Img_YearProgress = UIBinder::Component<engine::Image>(uiRoot, kBindings[5].path);
    Gobj_GunPowerBG = UIBinder::Object(uiRoot, kBindings[6].path);
    Txt_GunPower = UIBinder::Component<engine::Text>(uiRoot, kBindings[7].path);
    Txt_Multiple = UIBinder::Component<engine::Text>(uiRoot, kBindings[8].path);
    Btn_Pause = UIBinder::Component<UIButton>(uiRoot, kBindings[9].path);
}

void GameUI::OnInitialize(engine::Transform& uiRoot) {
    // The base binds the badge and the pause button, so it has to run before both are used below.
    GameUIBase::OnInitialize(uiRoot);
    PlaceBadge();
    if (UIButton* pause = Btn_Pause.Get()) pause->onClick.AddListener([this] { BtnEvnt_Pause(); });
}

void GameUI::BtnEvnt_Pause() {
    if (!LevelManager::Instance().LevelRunning()) return;
    UIManager::Instance().ShowGameUI(PauseUI::NAME);
}

// Projects the weapon root to a screen point and takes that point into the space of the badge's
// parent. It runs once, at initialisation, so the badge does not follow later movement. Without a
// badge, a weapon root or a main camera the badge keeps its laid-out place.
void GameUI::PlaceBadge() {
    engine::SceneObject* badge = Gobj_GunPowerBG.Get();
    WeaponRoot* root = WeaponRoot::Instance();
    engine::Camera* main = engine::Camera::Main();
    if (!badge || !root || !main) return;
    const glm::vec3 screen = main->WorldToScreenPoint(root->GetTransform().Position());
    // UI nodes live in screen pixels; the UI camera, when it is set up over the screen, maps
    // its points the same way.
    glm::vec3 world{screen.x, screen.y, 0.0f};
    engine::Transform& t = badge->GetTransform();
    // A badge with no parent uses the screen point itself as its local position.
    glm::vec3 local = world;
    if (engine::Transform* parent = t.Parent()) local = parent->InverseTransformPoint(world);
    local.z = 0.0f;
    // The offset is added after the conversion, so its -82 is in the parent's local units, not in
    // screen pixels.
    t.SetLocalPosition(local + offsetGunPower);
}

void GameUI::OnShow(const UIParas&) {
    // Zero makes the first Update refresh the level bar at once instead of skipping a call.
    _updateInterval = 0;
    _levelController = LevelController::Instance();
    // A second show with no close between must not register the same handlers again.
    if (!listening_) {
        Scheduler::Instance().AddUpdator(MakeCallback<&GameUI::Update>(this));
        MessageCenter::AddListener(MessageID::YEAR_CHANGE_IN_LEVEL, MakeCallback<&GameUI::OnYearChange>(this));
        MessageCenter::AddListener(MessageID::LEVEL_ROAD_FINISH, MakeCallback<&GameUI::OnRoadFinish>(this));
        MessageCenter::AddListener(MessageID::UI_GAME_SHOW_MULTIPLE, MakeCallback<&GameUI::ShowMultiple>(this));
        listening_ = true;
    }
    // Year messages sent before this point were not heard, so the badge and the bar are filled
    // from the level's present year.
    if (LevelController* level = _levelController.Get()) OnYearChange(level->WeaponYear);
    // The era banner plays over the runner while the level runs.
    UIManager::Instance().ShowGameUI(EraBannerUI::NAME);
    ShowLevel();
    // Brings back the groups that OnRoadFinish hid at the end of the run before.
    SetGroupsActive(true);
    if (engine::Text* t = Txt_Multiple.Get()) t->text.clear();
}

void GameUI::OnClose() {
    // Stands before the listening_ check, so the banner goes even when no handlers are registered.
    if (UIManager::Instance().IsTheUIShowing(EraBannerUI::NAME)) UIManager::Instance().CloseGameUI(EraBannerUI::NAME);
    if (!listening_) return;
    Scheduler::Instance().RemoveUpdator(MakeCallback<&GameUI::Update>(this));
    MessageCenter::RemoveListener(MessageID::YEAR_CHANGE_IN_LEVEL, MakeCallback<&GameUI::OnYearChange>(this));
    MessageCenter::RemoveListener(MessageID::LEVEL_ROAD_FINISH, MakeCallback<&GameUI::OnRoadFinish>(this));
    MessageCenter::RemoveListener(MessageID::UI_GAME_SHOW_MULTIPLE, MakeCallback<&GameUI::ShowMultiple>(this));
    listening_ = false;
    // The cast names the same IFillTarget that OnYearChange tweens, so the kill reaches the bar's
    // fill animation.
    if (engine::Image* bar = Img_YearProgress.Get()) engine::DOKill(*static_cast<engine::IFillTarget*>(bar));
    if (engine::Text* t = Txt_Multiple.Get()) engine::DOKill(t->GetTransform());
}

GameUI::~GameUI() {
    // At process exit the engine, the scheduler's users and the message center are gone already.
    if (!listening_ || !engine::Engine::TryCurrent()) return;
    // These calls mirror the ones in OnClose: the callbacks hold a bare pointer to this screen,
    // which is about to go. Widgets are left alone here.
    Scheduler::Instance().RemoveUpdator(MakeCallback<&GameUI::Update>(this));
    MessageCenter::RemoveListener(MessageID::YEAR_CHANGE_IN_LEVEL, MakeCallback<&GameUI::OnYearChange>(this));
    MessageCenter::RemoveListener(MessageID::LEVEL_ROAD_FINISH, MakeCallback<&GameUI::OnRoadFinish>(this));
    MessageCenter::RemoveListener(MessageID::UI_GAME_SHOW_MULTIPLE, MakeCallback<&GameUI::ShowMultiple>(this));
}

// The multiple and the pause button lie outside these three groups and keep their state.
void GameUI::SetGroupsActive(bool active) {
    for (const auto& o : {Gobj_GunPowerBG, Gobj_Level, Gobj_Year})
        if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}

// Level 7 shows as 7 and 8: the level being played and the one after it.
void GameUI::ShowLevel() {
    const int level = LevelManager::Instance().GetLevelID();
    if (engine::Text* t = Txt_Lvid1.Get()) t->text = std::to_string(level);
    if (engine::Text* t = Txt_Lvid2.Get()) t->text = std::to_string(level + 1);
}

// The share is counted from zero, not from the threshold before: a score of 30 with the next
// threshold at 40 gives 0.75, wherever the last one lay. It is not clamped here; OnYearChange does
// that. Without a level or a weapon root it is 0.
float GameUI::GetYearProgress() const {
    const LevelController* level = _levelController.Get();
    const WeaponRoot* root = WeaponRoot::Instance();
    if (!level || !root) return 0.0f;
    const int next = root->GetNextYear(level->Score);
    // No thresholds: nothing to measure against.
    if (next == 0) return 0.0f;
    return static_cast<float>(level->Score) / static_cast<float>(next);
}

// The label shows the year it is given, while the bar is worked out from the level's current
// score, so the score has to be up to date when this is called.
void GameUI::OnYearChange(int year) {
    if (engine::Text* t = Txt_GunPower.Get()) t->text = std::to_string(year);
    if (engine::Image* bar = Img_YearProgress.Get()) {
        engine::IFillTarget& fill = *bar;
        // Years can change faster than the 0.2 second fill; the old tween is stopped so that two
        // do not pull the bar to different ends.
        engine::DOKill(fill);
        engine::DOFillAmount(fill, std::clamp(GetYearProgress(), 0.0f, 1.0f), 0.2f).SetEase(engine::Ease::Linear);
    }
}

void GameUI::OnRoadFinish() {
    // Hides all three groups first; the badge is one of them and is switched on again below, so
    // the order matters.
    SetGroupsActive(false);
    // The run-out spends the year block by block: its badge stays up to show what is left.
    if (engine::SceneObject* badge = Gobj_GunPowerBG.Get()) badge->SetActive(true);
}

void GameUI::ShowMultiple(float multiple, float r, float g, float b, float a) {
    engine::Text* label = Txt_Multiple.Get();
    if (!label) return;
    // A multiple of zero is shown as 1.
    if (multiple == 0.0f) multiple = 1.0f;
    engine::Transform& t = label->GetTransform();
    // Each new multiple stops the running growth and starts again from scale 1. Otherwise a quick
    // series would begin at whatever size the last one had reached. The label stays at three times
    // its size until the next call.
    engine::DOKill(t);
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::DOScale(t, 3.0f, 0.1f);
    label->text = Extend::Formatter::StringFormatter::Format("{0:f2}", multiple);
    label->color = {r, g, b, a};
}

void GameUI::Update() {
    // Refreshes on every second call: the first call sets the counter to 1, the second only takes
    // it back to 0, the third refreshes again.
    if (_updateInterval <= 0) {
        _updateInterval = 1;
        if (engine::Image* bar = Img_LevelProgress.Get())
            if (const LevelController* level = _levelController.Get())
                bar->fillAmount = std::clamp(level->GetLevelProgress(), 0.0f, 1.0f);
    } else {
        --_updateInterval;
    }
}
