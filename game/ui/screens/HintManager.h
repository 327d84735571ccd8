#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/extend/Singleton.h"

// The one way to show the player a short message (a toast of HintUI), and a loading screen
// that stays up at least a second.
class HintManager : public Extend::Singleton<HintManager> {
public:
    static constexpr const char* STRING_EMPTY = "";

    void ShowHint(const std::string& info);
    void ShowLoading();
    void CloseLoading(std::function<void()> closeCallback);
    // Has no effect.
    void ShowMessageBox(const std::string& content, std::function<void()> yesCallback, std::function<void()> noCallback,
                        const std::string& yesStr, const std::string& noStr);

    // Every hint shown, in order (the run report lists them).
    const std::vector<std::string>& ShownHints() const { return shown_; }

private:
    void LoadingClosed();

    float _showLoadingTime = 0.0f;
    std::function<void()> pendingClose_;
    std::vector<std::string> shown_;
};
