/*
 * Holds the loading screen until its operations are done and the minimum time has passed, then
 * moves on to the menu. OnShow collects the operations and registers Update with the scheduler;
 * Update checks both conditions on each call, and OnClose drops the operations and the
 * registration. A separate component picks the picture.
 */
#include "game/ui/screens/LoadingUI.h"

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/CommonFunction.h"
#include "game/core/Scheduler.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/flow/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace {
const bool kRegisteredLoadingUI = UIFramework::Internal::RegisterUIClass<LoadingUI>("LoadingUI", LoadingUIBase::kBindings);
const bool kRegisteredIcon = engine::RegisterComponent<RandomLoadIcon>(
    "RandomLoadIcon", [](engine::FieldList<RandomLoadIcon>& f) {
        f.Field("Img_Icon", &RandomLoadIcon::Img_Icon).Field("IconSprites", &RandomLoadIcon::IconSprites);
    });
}  // namespace

void LoadingUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
}

void LoadingUI::OnShow(const UIParas& paras) {
    // The pointer form of any_cast yields null for another type instead of throwing, so unrelated
    // parameters are passed over. Showing the screen again while it is open adds to the operations
    // already awaited and restarts the timer.
    for (const std::any& p : paras)
        if (const auto* op = std::any_cast<std::shared_ptr<FakeAsyncOperation>>(&p); op && *op) _operations.push_back(*op);
    _fixTimer = MinShowTime;
    if (!updating_) Scheduler::Instance().AddUpdator(Extend::Event::MakeCallback<&LoadingUI::Update>(this));
    updating_ = true;
}

LoadingUI::~LoadingUI() {
    // At process exit the engine, the scheduler's users and the message center are gone already.
    if (engine::Engine::TryCurrent()) OnClose();
}

void LoadingUI::OnClose() {
    _operations.clear();
    Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&LoadingUI::Update>(this));
    updating_ = false;
}

// True for an empty list, so a screen shown without operations waits for the timer alone.
bool LoadingUI::AllDone() const {
    for (const auto& op : _operations)
        if (!op->isDone()) return false;
    return true;
}

void LoadingUI::Update() {
    const bool done = AllDone();
    _fixTimer -= engine::Engine::Current().Time().deltaTime;
    // Both conditions must hold: operations done after 0.3 seconds still wait for the full second,
    // and slow ones keep the screen up beyond it.
    if (!done || _fixTimer > 0.0f) return;
    UIManager& ui = UIManager::Instance();
    ui.CloseGameUI(NAME);
    ui.ShowGameUI("MenuUI");
    if (PlayerData::Instance().CanGetSign()) ui.ShowGameUI("SignInUI");
}

void RandomLoadIcon::OnEnable() {
    engine::Image* icon = Img_Icon.Get();
    if (!icon || IconSprites.empty()) return;
    icon->sprite = IconSprites[CommonFunction::Next(0, static_cast<int>(IconSprites.size()))];
    // Follows the sprite assignment because the native size is that of the current sprite.
    icon->SetNativeSize();
}
