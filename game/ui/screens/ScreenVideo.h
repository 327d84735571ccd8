#pragma once
// What the screens that offer a rewarded video share: the failure subscription held while the
// screen shows, and the request that fails at once when there is no ad facade.
#include <string>

#include "game/core/Callback.h"
#include "game/platform/GameADManager.h"

namespace ScreenVideo {

// Subscribes a screen's failure handler once for as long as it is showing.
template <auto Handler, class Screen>
void Subscribe(Screen* screen, bool& subscribed, bool on) {
    GameADManager* ads = GameADManager::instance();
    if (!ads || subscribed == on) return;
    if (on) ads->AddAwardVideoFailed(Extend::Event::MakeCallback<Handler>(screen));
    else ads->RemoveAwardVideoFailed(Extend::Event::MakeCallback<Handler>(screen));
    subscribed = on;
}

// Asks for a video; without the facade the request fails at once.
template <auto Success, auto Failure, class Screen>
void Play(Screen* screen, const char* key) {
    if (GameADManager* ads = GameADManager::instance()) ads->PlayAwardVideo(key, Extend::Event::MakeCallback<Success>(screen));
    else (screen->*Failure)(key);
}

}  // namespace ScreenVideo
