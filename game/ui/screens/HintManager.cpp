/*
 * Passes short messages on to the toast screen and keeps the loading screen up for its minimum
 * time. ShowLoading notes when loading began; CloseLoading closes at once or sets a timer for the
 * rest, and both ways end in LoadingClosed, which runs the stored callback.
 */
#include "game/ui/screens/HintManager.h"

#include "engine/Engine.h"
#include "game/core/extend/Scheduler.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/HintUI.h"

namespace {
constexpr float kMinLoadingTime = 1.0f;
float HintNow() { return static_cast<float>(engine::Engine::Current().Time().time); }
}  // namespace

void HintManager::ShowHint(const std::string& info) {
    shown_.push_back(info);
    UIManager& ui = UIManager::Instance();
    // The screen is opened first because OnShowHint is set when it is initialised.
    if (!ui.IsTheUIShowing(HintUI::NAME)) ui.ShowGameUI(HintUI::NAME);
    if (HintUI::OnShowHint) HintUI::OnShowHint(info);
}

void HintManager::ShowLoading() {
    _showLoadingTime = HintNow();
    UIManager::Instance().ShowGameUI("LoadingUI");
}

void HintManager::CloseLoading(std::function<void()> closeCallback) {
    const float elapsed = HintNow() - _showLoadingTime;
    pendingClose_ = std::move(closeCallback);
    if (elapsed > kMinLoadingTime) {
        LoadingClosed();
        return;
    }
    // Closing 0.4 seconds after ShowLoading waits another 0.6.
    Scheduler::Instance().AddTimer(kMinLoadingTime - elapsed, false,
                                   Extend::Event::MakeCallback<&HintManager::LoadingClosed>(this));
}

void HintManager::LoadingClosed() {
    UIManager::Instance().CloseGameUI("LoadingUI");
    // The member is emptied before the call, so the callback can start another loading and store
    // its own.
    if (auto done = std::exchange(pendingClose_, nullptr)) done();
}

void HintManager::ShowMessageBox(const std::string&, std::function<void()>, std::function<void()>, const std::string&,
                                 const std::string&) {}
