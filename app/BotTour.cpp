// The bot's tour of the feature screens and its handlers for the daily screens: sign-in,
// settings and share; and the tour's pause in its first level. A handler runs whenever its screen is up, on the tour or not.
#include <algorithm>
#include <array>
#include <cctype>

#include "app/Bot.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "game/ui/framework/UIManager.h"

namespace app {

namespace {
constexpr int kTourLook = 20;  // frames between two taps on one screen
// Frames the tour waits for a screen to open before it gives up on it (a branch or build
// without that screen) and goes on.
constexpr int kTourGiveUp = 90;

struct TourStop {
    const char* button;  // below the menu's view
    const char* screen;
};
// Sign-in only while its button shows (a claim is left); boxes come after a settlement.
constexpr std::array<TourStop, 5> kTour = {{{"Left/Sign", "SignInUI"},
                                            {"Right/Shop", "ShopUI"},
                                            {"Right/Roulette", "RouletteUI"},
                                            {"Right/AgeBtn", "AgeTipUI"},
                                            {"Top/Setting", "SettingUI"}}};

// Screens that stay up behind the others and are never closed by the bot.
constexpr std::array<const char*, 7> kBackground = {"MenuUI", "GameUI",    "CoinUI",    "FlyCoinUI",
                                                    "HintUI", "LoadingUI", "DragHintUI"};

constexpr const char* kSignIn = "MiddleCanvas/SignInUI/Content/";
constexpr const char* kSetting = "MiddleCanvas/SettingUI/BG/";
constexpr const char* kShare = "MiddleCanvas/VideoShareUI/root/";

// The switch pairs of the settings: the button shown while off, the one shown while on.
constexpr std::array<std::array<const char*, 2>, 3> kSwitches = {{{"Sound/SoundOn", "Sound/SoundOff"},
                                                                  {"Music/MusicOn", "Music/MusicOff"},
                                                                  {"Vibration/VibrateOn", "Vibration/VibrateOff"}}};

bool Shown(engine::Engine& engine, const std::string& path) {
    const engine::SceneObject* o = engine.World().Find("/UIRoot/" + path);
    return o && o->ActiveInHierarchy();
}

bool IsCloseButton(const engine::Transform& t) {
    std::string name = t.GameObject().Name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.find("close") != std::string::npos && t.GameObject().ActiveInHierarchy() &&
           t.GameObject().GetComponent<engine::Selectable>();
}

// The first close button below `t`, depth first; its path relative to `t` in `path`.
bool FindClose(const engine::Transform& t, std::string& path) {
    for (const engine::Transform* child : t.Children()) {
        const std::string here = child->GameObject().Name();
        if (IsCloseButton(*child)) {
            path = here;
            return true;
        }
        std::string below;
        if (FindClose(*child, below)) {
            path = here + "/" + below;
            return true;
        }
    }
    return false;
}
}  // namespace

bool Bot::PlayTour() {
    if (!tour_) return false;
    const UIManager& ui = UIManager::Instance();
    const auto& history = ui.ShownHistory();
    while (tourStop_ < kTour.size()) {
        const TourStop& stop = kTour[tourStop_];
        // Once per run: a screen the flow already showed (sign-in after loading) is done.
        if (std::find(history.begin(), history.end(), stop.screen) != history.end()) {
            ++tourStop_;
            tourWait_ = 0;
            continue;
        }
        if (tourWait_ > 0) {
            if (--tourWait_ > 0) return true;
            engine::Log::Warning("bot", std::string("tour: ") + stop.screen + " did not open; going on");
            ++tourStop_;
            continue;
        }
        const std::string path = std::string("BottomCanvas/MenuUI/") + stop.button;
        if (!Shown(engine_, path)) {  // nothing to do there now (no sign-in left)
            ++tourStop_;
            continue;
        }
        if (TapWhenReady(path)) tourWait_ = kTourGiveUp;
        return true;
    }
    return false;
}

bool Bot::CloseUnknownPopUp() {
    const UIManager& ui = UIManager::Instance();
    const auto& showing = ui.ShowingViews();
    for (auto it = showing.rbegin(); it != showing.rend(); ++it) {
        if (std::find(kBackground.begin(), kBackground.end(), *it) != kBackground.end()) continue;
        const engine::SceneObject* view = ui.ViewOf(*it);
        std::string close;
        if (!view || !FindClose(view->GetTransform(), close)) continue;
        const engine::Transform* canvas = view->GetTransform().Parent();
        const std::string path = (canvas ? canvas->GameObject().Name() + "/" : std::string()) + *it + "/" + close;
        if (TapWhenReady(path)) engine::Log::Info("bot", "closed the pop-up " + *it);
        return true;
    }
    return false;
}

namespace {
constexpr int kTourPauseAfter = 150;  // frames of play before the tour pauses
constexpr const char* kPauseButton = "BottomCanvas/GameUI/Pause";
constexpr const char* kResume = "MiddleCanvas/PauseUI/Content/BtnResume";
}  // namespace

bool Bot::PlayTourPause() {
    if (!tour_ || tourPauseDone_) return false;
    engine::Input& input = engine_.Input();
    if (UIManager::Instance().IsTheUIShowing("PauseUI")) {
        if (lookFrames_ > 0) {
            --lookFrames_;
            return true;
        }
        if (TapWhenReady(kResume)) tourPauseDone_ = true;
        return true;
    }
    if (++tourRunFrames_ < kTourPauseAfter) return false;
    // One finger: the steering one lifts before the tap.
    if (fingerDown_) {
        input.InjectTouchUp(finger_);
        fingerDown_ = false;
        return true;
    }
    if (TapWhenReady(kPauseButton)) lookFrames_ = kTourLook;
    return true;
}

void Bot::PlaySignIn() {
    // Claim today's reward, doubled by a video now and then; after a failed video (the buttons
    // come back) the plain claim. Nothing to claim: close.
    if (!Shown(engine_, std::string(kSignIn) + "BtnOne")) {
        if (TapWhenReady(std::string(kSignIn) + "BtnClose")) lookFrames_ = kTourLook;
        return;
    }
    const bool video = triedVideo_ == 0 && Chance(50);
    if (!TapWhenReady(std::string(kSignIn) + (video ? "BtnMultip" : "BtnOne"))) return;
    if (video) ++triedVideo_;
    lookFrames_ = kTourLook;
}

void Bot::PlaySetting() {
    // One switch toggled and back, then on to the share screen (which closes the settings).
    if (screenStep_ == 0) settingSwitch_ = random_.Range(0, static_cast<int>(kSwitches.size()));
    const auto& pair = kSwitches[static_cast<size_t>(settingSwitch_)];
    std::string path;
    if (screenStep_ < 2)
        path = std::string(kSetting) + (Shown(engine_, std::string(kSetting) + pair[0]) ? pair[0] : pair[1]);
    else path = std::string(kSetting) + (screenStep_ == 2 ? "Layout/BtnShare" : "Close");
    if (!TapWhenReady(path)) {
        if (screenStep_ == 2 && !Shown(engine_, path)) ++screenStep_;  // no share entry: close instead
        return;
    }
    ++screenStep_;
    lookFrames_ = kTourLook;
}

void Bot::PlayShare() {
    // Share once; a share that did not go through leaves the screen up: close it (its close
    // button grows in after two seconds).
    const std::string path = std::string(kShare) + (screenStep_ == 0 ? "sure" : "close");
    if (!TapWhenReady(path)) return;
    ++screenStep_;
    lookFrames_ = screenStep_ == 1 ? kTourLook * 2 : kTourLook;
}

}  // namespace app
