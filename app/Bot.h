#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/object/SceneObject.h"
#include "app/UITapper.h"

class GateGroup;

namespace app {

// A built-in player. Between runs it plays the screens by tapping their buttons (menu and
// upgrades, start bonus, settlement, gift), waiting a little on each screen as a player reads
// it and choosing at random (its own random source, seeded from the run's seed) between the
// offers. While a level runs it keeps one finger on the screen and drags it sideways, through
// the engine's input queue, toward the gate panel whose operation gives the best year. It reads
// the scene and the screens as a player's eyes would and never calls game code that changes
// anything.
class Bot : public engine::EngineSystem {
public:
    // A poor player takes the worst panel of each gate group and picks nothing up (tests use it
    // to compare runs that reach the run-out with fewer years).
    // With `tour` the bot first visits, from the menu, each feature screen once per run.
    Bot(engine::Engine& engine, bool poor = false, bool tour = false)
        : engine_(engine), poor_(poor), tour_(tour), tapper_(engine), random_(engine.Options().seed ^ 0xB07B07ull) {
        // Room for a level's survey made up front: it may run in a frame of play.
        spots_.reserve(1024);
        blockers_.reserve(1024);
        groups_.reserve(64);
    }

    // Injected events are sampled at the start of the next frame.
    void EndFrame() override;

    float TargetX() const { return targetX_; }
    // Taps a UI button by its path under "/UIRoot" as a finger would (see UITapper); the
    // steering finger rests while a tap is in progress.
    UITapper::Result TapButton(const std::string& path);

    // A level is being played: the HUD is up and the settlement is not.
    bool LevelRunning() const;

private:
    // The screens: one decision per screen visit, taken after a short look.
    void PlayScreens();
    bool TapWhenReady(const std::string& path);
    bool Chance(int percent) { return random_.Range(0, 100) < percent; }
    void PlayMenu();
    void PlayStartBonus();
    void PlaySettlement();
    void PlayGift();
    void PlayShop();      // app/BotShop.cpp
    void PlayRoulette();  // BotRewards.cpp
    void PlayBoxes();     // BotRewards.cpp
    // The tour over the menu's feature buttons; false once it has nothing left to do.
    bool PlayTour();
    // Taps the close button of a pop-up on top that no handler knows; false when there is none.
    bool CloseUnknownPopUp();
    // Feature screens (one handler each, in the file of its feature).
    void PlaySignIn();   // app/BotTour.cpp
    void PlaySetting();  // app/BotTour.cpp
    void PlayShare();    // app/BotTour.cpp
    // On the tour, once a run: the HUD's pause button a little into the first level, a look at
    // the pause panel, then resume. True while it has the frame (no steering then).
    bool PlayTourPause();  // app/BotTour.cpp
    // Something on the road ahead: a place to reach or a place to keep clear of. Each is a
    // component the survey found: a pickup, a coin, a wall or a standing enemy, none of which
    // moves along the road while it is live, so the spots stay sorted by their surveyed z.
    struct Spot {
        engine::Ref<engine::Component> part;
        float z;  // along the road, at the survey
        float halfWidth;
        enum Kind { Goal, Hazard } kind;
        enum Source { Pickup, CoinSpot, Wall, Guard } source;
    };
    // A live hazard near the runner, this frame.
    struct Blocker {
        float x, halfWidth;
        bool near;  // reached soon: the way across it is blocked too
    };
    void Survey();
    // Surveys the level on the first frame its controller is seen (once per controller).
    void SurveyNewLevel();
    bool SpotLive(const Spot& spot) const;
    // The spots surveyed within [fromZ, toZ], widened by a margin for where they stand now.
    std::pair<size_t, size_t> SpotsBetween(float fromZ, float toZ) const;
    float ChooseTargetX(float runnerX, float runnerZ) const;
    float GateTargetX(float runnerX, float runnerZ, float& gateZ) const;
    float AvoidHazards(float wantedX, float runnerX, float runnerZ, float halfRoad) const;

    engine::Engine& engine_;
    bool poor_ = false;
    bool tour_ = false;  // --bot-tour: visit each feature screen of the menu once
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
    float targetX_ = 0.0f;
    std::vector<Spot> spots_;                // the level's goals and hazards, gathered once per level, by z
    mutable std::vector<Blocker> blockers_;  // AvoidHazards' list of this frame
    std::vector<engine::Ref<GateGroup>> groups_;
    // The level controller surveyed, by instance id: a new level's controller may be made where
    // the last one was, so its address does not tell a new level from the old.
    uint64_t surveyedLevel_ = 0;
    UITapper tapper_;
    engine::Random random_;
    size_t seenShows_ = 0;  // screen shows seen so far: a new one starts a new look
    int lookFrames_ = 0;    // frames left before acting on the current screen
    int triedVideo_ = 0;    // videos asked for on the current screen
    int upgradesThisVisit_ = 0;
    struct ShopVisit {
        size_t show = 0;  // which show of the shop (its place in the screen history)
        int taps = 0;
        bool bought = false;
        bool wantsFreeSkin = false;  // on its way to the free page for the tour's free skin
        bool awaitingVideo = false;  // the free skin's video asked for, not answered yet
        int waited = 0;              // looks spent waiting for that answer
    } shopVisit_;
    // The tour: the next menu button, and frames left to wait for its screen once tapped.
    size_t tourStop_ = 0;
    int tourWait_ = 0;
    int screenStep_ = 0;          // taps made on the current screen (a feature screen's own sequence)
    int settingSwitch_ = 0;       // the switch the settings visit toggles and back
    bool tourFreeSkin_ = false;   // the tour asked the shop for its free skin by video (once a run)
    int tourRunFrames_ = 0;       // frames of play seen before the tour's pause
    bool tourPauseDone_ = false;  // the tour paused and resumed (once a run)
};

}  // namespace app
