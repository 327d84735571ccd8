#pragma once
// How a screen asks for a rewarded video and hears of its failure, so that a screen waiting for
// a video always gets its buttons back when the video fails or is not available.
#include "game/core/Callback.h"
#include "game/platform/GameADManager.h"

namespace AwardVideo {

// Subscribes (`on`) or unsubscribes a screen's failure handler, at most once.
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

}  // namespace AwardVideo
