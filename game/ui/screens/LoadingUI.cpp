/*
 * Shows the launch progress and hands over to the menu. OnShow collects the loads to wait for and
 * registers Update, which moves the bar each time by the slower of loading and elapsed time. Once
 * the loads are done, the minimum time is over and a full bar has been shown, Update closes the
 * screen and opens the next ones.
 */
#include "game/ui/screens/LoadingUI.h"

#include "engine/Engine.h"
#include <algorithm>
#include <string>

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/Scheduler.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace {
const bool kRegisteredLoadingUI =
    UIFramework::Internal::RegisterUIClass<LoadingUI>("LoadingUI", LoadingUIBase::kBindings);
const bool kRegisteredIcon =
    engine::RegisterComponent<RandomLoadIcon>("RandomLoadIcon", [](engine::FieldList<RandomLoadIcon>& f) {
        f.Field("Img_Icon", &RandomLoadIcon::Img_Icon).Field("IconSprites", &RandomLoadIcon::IconSprites);
    });
}  // namespace

// Row 0 of the table is the root itself, taken directly above the widgets, so the lookups begin at
// row 1.
void LoadingUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Img_Progress = UIBinder::Component<engine::Image>(uiRoot, kBindings[1].path);
    Txt_Progress = UIBinder::Component<engine::Text>(uiRoot, kBindings[2].path);
}

void LoadingUI::OnShow(const UIParas& paras) {
    // Picks the progress holders out of the parameters; values of another type and empty pointers
    // are passed over.
    for (const std::any& p : paras)
        if (const auto* op = std::any_cast<std::shared_ptr<FakeAsyncOperation>>(&p); op && *op)
            _operations.push_back(*op);
    _fixTimer = MinShowTime;
    // No percentage equals -1, so the call below writes "0%" even if the label showed that before.
    shownPercent_ = -1;
    ShowProgress(0.0f);
    if (!updating_) Scheduler::Instance().AddUpdator(Extend::Event::MakeCallback<&LoadingUI::Update>(this));
    updating_ = true;
}

LoadingUI::~LoadingUI() {
    // At process exit the engine, the scheduler's users and the message center are gone already.
    if (engine::Engine::TryCurrent()) OnClose();
}

// Also called by the destructor, possibly after an earlier close, so it has to bear being run
// twice.
void LoadingUI::OnClose() {
    _operations.clear();
    Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&LoadingUI::Update>(this));
    updating_ = false;
}

// With no holders this is true at once, and only the minimum time keeps the screen up.
bool LoadingUI::AllDone() const {
    for (const auto& op : _operations)
        if (!op->isDone()) return false;
    return true;
}

float LoadingUI::LoadProgress() const {
    if (_operations.empty()) return 1.0f;
    float sum = 0.0f;
    // A finished load counts as 1 whatever progress it reports: one done and one at 0.5 give 0.75.
    for (const auto& op : _operations) sum += op->isDone() ? 1.0f : std::clamp(op->progress(), 0.0f, 1.0f);
    return sum / static_cast<float>(_operations.size());
}

void LoadingUI::ShowProgress(float progress) {
    shown_ = progress;
    if (engine::Image* fill = Img_Progress.Get()) fill->fillAmount = progress;
    // The text changes with the whole percent only: no new string on most frames.
    const int percent = static_cast<int>(progress * 100.0f);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    if (engine::Text* label = Txt_Progress.Get()) label->text = std::to_string(percent) + "%";
}

void LoadingUI::Update() {
    const bool done = AllDone();
    _fixTimer -= engine::Engine::Current().Time().deltaTime;
    // Never ahead of the loads, nor of the minimum time: a quick load still fills in steps.
    const float byTime = std::clamp(1.0f - _fixTimer / MinShowTime, 0.0f, 1.0f);
    // Held at 0.99 until every load says it is done, so 100% is not shown early.
    const float target = done ? 1.0f : std::min(LoadProgress(), 0.99f);
    // Read before the bar moves, so the update that fills it is told apart from the one after.
    const bool wasFull = shown_ >= 1.0f;
    // The bar takes the lower of the two shares and never steps back: at 0.4 seconds with the
    // loads at 0.7 it shows 0.4.
    ShowProgress(std::max(shown_, std::min(target, byTime)));
    if (!done || _fixTimer > 0.0f) return;
    // The full bar is drawn once before the menu takes over.
    if (!wasFull) return;
    UIManager& ui = UIManager::Instance();
    // Closing comes first; OnClose removes the updator.
    ui.CloseGameUI(NAME);
    ui.ShowGameUI("MenuUI");
    // Only a claim open on today's date opens the calendar by itself.
    PlayerData& data = PlayerData::Instance();
    if (data.CanGetSign(engine::Engine::Current().Clock().Now())) ui.ShowGameUI("SignInUI");
}

void RandomLoadIcon::OnEnable() {
    engine::Image* icon = Img_Icon.Get();
    // With an empty list there is nothing to draw from, and the image keeps its sprite.
    if (!icon || IconSprites.empty()) return;
    icon->sprite = IconSprites[CommonFunction::Next(0, static_cast<int>(IconSprites.size()))];
    // Sized after the sprite is set, as the pictures may differ in size.
    icon->SetNativeSize();
}
