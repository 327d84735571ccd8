#pragma once
// What the screens that offer a rewarded video share: the request whose reply comes back to the
// asking screen only, and the look of a video button while no video can be shown.
#include <string>
#include <string_view>

#include "game/core/extend/Callback.h"
#include "game/platform/GameADManager.h"

class UIButton;

namespace ScreenVideo {

// Asks for a video; its reward goes to `Success`, its failure (unavailable or not watched) to
// `Failure`, and neither to any other screen. Without the facade the request fails at once.
// `request` holds the request's id from before it is made (an unavailable video is answered at
// once), 0 when no facade was there to take it.
template <auto Success, auto Failure, class Screen>
void Play(Screen* screen, const char* key, AwardRequestId& request) {
    GameADManager* ads = GameADManager::instance();
    request = ads ? ads->NextRequestId() : 0;
    if (ads)
        ads->PlayAwardVideo(key, Extend::Event::MakeCallback<Success>(screen),
                            Extend::Event::MakeCallback<Failure>(screen));
    else (screen->*Failure)(key);
}

// Follows whether a video can be shown while the screen shows: `Handler(available)` at once and
// whenever it changes.
template <auto Handler, class Screen>
void WatchAvailability(Screen* screen, bool& watching, bool on) {
    if (watching == on) return;
    // Stopping never makes a facade: the screen may be going away with the game.
    GameADManager* ads = on ? GameADManager::instance() : GameADManager::Registered();
    if (!ads) {
        watching = false;
        return;
    }
    const auto callback = Extend::Event::MakeCallback<Handler>(screen);
    watching = on;
    if (!on) {
        ads->RemoveAvailabilityListener(callback);
        return;
    }
    ads->AddAvailabilityListener(callback);
    (screen->*Handler)(ads->AwardVideoAvailable());
}

// Whether the reply being handed out answers `request` (the one the screen holds), not an
// older request of the same screen.
// Without a facade the failure comes straight from Play, for the request 0.
inline bool Answers(AwardRequestId request) {
    const GameADManager* ads = GameADManager::instance();
    return ads ? request != 0 && ads->AnsweringRequest() == request : request == 0;
}

// A screen going away: replies still owed to it are dropped.
inline void Forget(const void* screen) {
    if (GameADManager* ads = GameADManager::Registered()) ads->ForgetRequestsOf(screen);
}

// The tag a video button wears while no video can be shown.
inline constexpr std::string_view NoVideoLabel = "暂无视频";

// Greys a video button and everything drawn on it, and tags it "暂无视频", when no video can be
// shown, so it does not invite a tap that only tells the player there is none; a tap still
// asks and is told so.
void ShowAvailable(UIButton* button, bool available);

}  // namespace ScreenVideo
