// The daily screens over the project's boot scene, templates and sprites: the sign-in calendar
// and its claims day after day, the video claim and its recovery when the video fails, the
// settings switches (across a restart, on a real store file), and the share screen's reward.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/SignInUI.h"
#include "game/ui/screens/VideoShareUI.h"
#include "support/SdkTestKit.h"
#include "UITestKit.h"

namespace {

using engine::DateTime;

// Mid-morning leaves hours before midnight, so the few frames a test steps do not change the date
// by accident.
const DateTime kToday{2026, 12, 22, 10, 0, 0};

// The boot scene's services over a recording publisher SDK (a video is ready, every call answered).
class DailyScreens : public ui_game_test::UIFixture {
protected:
    DailyScreens() : UIFixture(true) {}
    void SetUp() override {
        // The clock is fixed before the base set-up, so a date read during start-up is already
        // this one.
        eng->Clock().SetFixed(kToday);
        UIFixture::SetUp();
        // Attached before the boot scene loads, so that calls made by its start-up reach the
        // recorder too.
        sdk = testing_support::AttachRecordingSdk(*eng);
        for (const char* m : {"share", "showUserProtocolDetail", "showPrivacyPolicyDetail"}) sdk.Returns(m, {});
        LoadBootScene();
        // A fatal assertion leaves only the function it is in, so the failure has to be checked
        // here before going on with a scene that did not load.
        if (HasFatalFailure()) return;
        Step(2);
        LevelManager::Instance().Initialize();
        // The loading screen is not part of these tests: whatever it opened goes.
        UI().CloseAllGameUI();
        Step(30);
    }
    void Step(int n) { eng->StepFrames(n); }
    // Null both when the screen has no view and when the path is not in it.
    engine::Transform* Node(const char* screen, const std::string& path) {
        engine::SceneObject* view = UI().ViewOf(screen);
        return view ? view->GetTransform().Find(path) : nullptr;
    }
    bool Shown(const char* screen, const std::string& path) {
        engine::Transform* t = Node(screen, path);
        // A node under a hidden parent counts as hidden, even if it is itself switched on.
        return t && t->GameObject().ActiveInHierarchy();
    }
    void Tap(const char* screen, const std::string& path) { TapAt(screen, path); }
    // Shows a screen afresh (closing it first) and lets its pop-up animation end.
    void Open(const char* screen) {
        UI().CloseGameUI(screen);
        Step(30);
        UI().ShowGameUI(screen);
        Step(30);
    }
    int Coins() { return PlayerData::Instance().Coin->GetValue(); }
    // Replaces the whole claim record and saves it. Days count back from kToday, not from the
    // engine's clock: {5, 3, 1} stores 2026/12/17, 2026/12/19 and 2026/12/21. A negative number
    // gives a date in the future.
    void SetClaimedDaysAgo(std::initializer_list<int> daysAgo) {
        SignJD& record = PlayerData::Instance().SigninData();
        record.CurSignIn.clear();
        for (int ago : daysAgo) record.CurSignIn.push_back(kToday.AddDays(-ago).ToShortDateText());
        PlayerData::Instance().SaveSignJD();
    }
    // Takes a zero-based index while the nodes are numbered from one: index 6 is the node Day7.
    SignInItem* Day(int index) {
        engine::Transform* t = Node("SignInUI", "Content/Gift/Day" + std::to_string(index + 1));
        return t ? t->GameObject().GetComponent<SignInItem>() : nullptr;
    }

    testing_support::RecordingSdk sdk;
};

TEST_F(DailyScreens, TheCalendarShowsClaimedDaysGreyAndTodayHighlighted) {
    struct Case {
        const char* name;
        std::initializer_list<int> claimedDaysAgo;
        int highlighted;  // -1: none
        bool claimable;
    };
    // Gaps do not reset the calendar: claims 5, 3 and 1 days ago still make today the fourth day,
    // index 3. After seven claims nothing is left to take, even though the last one was yesterday.
    const Case cases[] = {
        {"first ever show", {}, 0, true},
        {"three days claimed, the last yesterday", {5, 3, 1}, 3, true},
        {"claimed today", {2, 1, 0}, -1, false},
        {"all seven claimed", {7, 6, 5, 4, 3, 2, 1}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClaimedDaysAgo(c.claimedDaysAgo);
        Open("SignInUI");
        // Claims fill the calendar from the left whatever their dates, so their number alone says
        // which items are grey.
        const int claimed = static_cast<int>(c.claimedDaysAgo.size());
        for (int i = 0; i < 7; ++i) {
            SignInItem* item = Day(i);
            ASSERT_NE(item, nullptr) << "day " << i + 1;
            // With -1 as the highlighted index no item matches, and all seven must be blue.
            EXPECT_EQ(item->ImgBG->sprite, i == c.highlighted ? "Image/BtnYellow" : "Image/BtnBlue") << "day " << i + 1;
            EXPECT_EQ(item->ImgIcon->material != nullptr, i < claimed) << "day " << i + 1 << ": grey once claimed";
            EXPECT_EQ(item->ImgDay->material != nullptr, i < claimed) << "day " << i + 1;
        }
        EXPECT_EQ(Shown("SignInUI", "Content/BtnOne"), c.claimable);
        EXPECT_EQ(Shown("SignInUI", "Content/BtnMultip"), c.claimable);
        // The close button and the two claim buttons exclude each other: closing is offered only
        // when there is nothing to claim.
        EXPECT_EQ(Shown("SignInUI", "Content/BtnClose"), !c.claimable);
    }
    // Read from the calendar the last case left open.
    EXPECT_EQ(Day(0)->TxtNum->text, "588");
    EXPECT_EQ(Day(5)->TxtNum->text, "2688");
    EXPECT_EQ(Day(6)->TxtNum->text, "新皮肤") << "the seventh day keeps its template text";
}

TEST_F(DailyScreens, SevenDaysOfClaimsEndWithTheSkin) {
    // The seventh claim, plainly or by video: the skin takes one unit of the multiplier.
    struct Case {
        const char* name;
        bool video;
        int seventhCoins;
    };
    for (const Case& c : {Case{"plain", false, 0}, Case{"video", true, 8888}}) {
        SCOPED_TRACE(c.name);
        // The first pass moved the clock on by seven days, so the second one starts again from the
        // same date.
        eng->Clock().SetFixed(kToday);
        SetClaimedDaysAgo({});
        // The stored record goes first and the manager is rebuilt after it. The running manager
        // holds its own copy, which would still own 301 from the pass before.
        eng->Store().DeleteKey("key_skin");  // a fresh skin record: 301 is locked
        SkinManager::ReleaseInstance();
        SkinManager::Instance().Initialize();
        ASSERT_FALSE(SkinManager::Instance().IsSkinUnlock(Const::SKINID_SIGN));
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE("day " + std::to_string(day + 1));
            Open("SignInUI");
            ASSERT_TRUE(Shown("SignInUI", "Content/BtnOne"));
            // Coins pile up over both passes, so just the difference is compared.
            const int before = Coins();
            const bool video = day == 6 && c.video;
            Tap("SignInUI", video ? "Content/BtnMultip" : "Content/BtnOne");
            if (video) {
                // The test plays the SDK's part here: the tap only starts the video, and the claim
                // is paid when this answer arrives.
                sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
                Step(4);
            }
            Step(30);
            EXPECT_FALSE(UI().IsTheUIShowing("SignInUI")) << "a claim closes the calendar";
            // The first six days pay what the coin table says; the seventh gives the skin, and its
            // coins depend on how it was claimed.
            const int expected = day == 6 ? c.seventhCoins : Const::SignInCoin[static_cast<size_t>(day)];
            EXPECT_EQ(Coins() - before, expected);
            // The day index equals the number of claims made, so it has moved on by one.
            EXPECT_EQ(PlayerData::Instance().GetSignDayIdx(), day + 1);
            // The same day again: nothing to claim.
            Open("SignInUI");
            EXPECT_FALSE(Shown("SignInUI", "Content/BtnOne"));
            EXPECT_TRUE(Shown("SignInUI", "Content/BtnClose"));
            Tap("SignInUI", "Content/BtnClose");
            Step(30);
            // 86400 seconds is one day, which makes it 10:00 on the next date.
            eng->Clock().Advance(86400);  // the day rolls over
        }
        EXPECT_TRUE(SkinManager::Instance().IsSkinUnlock(Const::SKINID_SIGN));
        EXPECT_TRUE(UI().IsTheUIShowing("RewardUI")) << "the won skin is shown";
        UI().CloseGameUI("RewardUI");
        Open("SignInUI");
        // The clock now stands on an eighth day that has no claim of its own, so it is the full
        // calendar that keeps the button away.
        EXPECT_FALSE(Shown("SignInUI", "Content/BtnOne")) << "the calendar is done";
        EXPECT_FALSE(PlayerData::Instance().CanGetSign());
    }
}

// The calendar opened at 23:59:58 and claimed after midnight claims the new day; a claim dated
// after today (the clock was set back since) leaves today's claim open.
TEST_F(DailyScreens, TheCalendarFollowsTheClockAtMidnightAndWhenSetBack) {
    eng->Clock().SetFixed(DateTime{2026, 12, 22, 23, 59, 58});
    SetClaimedDaysAgo({});
    Open("SignInUI");
    ASSERT_TRUE(Shown("SignInUI", "Content/BtnOne"));
    // Three seconds after 23:59:58 it is 00:00:01 on 23 December, with the calendar still open
    // from the day before.
    eng->Clock().Advance(3);
    const int before = Coins();
    Tap("SignInUI", "Content/BtnOne");
    Step(30);
    EXPECT_EQ(Coins() - before, Const::SignInCoin[0]);
    // The date is taken at the moment of the claim; taken when the screen opened, it would be
    // 2026/12/22 and the new day could be claimed again.
    EXPECT_EQ(PlayerData::Instance().SigninData().CurSignIn, (std::vector<std::string>{"2026/12/23"}));
    Open("SignInUI");
    EXPECT_FALSE(Shown("SignInUI", "Content/BtnOne")) << "the new day is claimed";

    eng->Clock().SetFixed(kToday);
    // The stored date is 2027/1/21. If any date not before today counted as claimed, the button
    // would stay hidden for a month.
    SetClaimedDaysAgo({-30});  // a claim a month ahead of the clock
    Open("SignInUI");
    EXPECT_TRUE(Shown("SignInUI", "Content/BtnOne")) << "never blocked until that date";
    Tap("SignInUI", "Content/BtnOne");
    Step(30);
    // The future claim keeps its place as the first day, so today's becomes the second.
    EXPECT_EQ(PlayerData::Instance().GetSignDayIdx(), 2);
    Open("SignInUI");
    EXPECT_FALSE(Shown("SignInUI", "Content/BtnOne"));
}

TEST_F(DailyScreens, AFailedOrMissingVideoLeavesTheCalendarOpenWithItsButtons) {
    struct Case {
        const char* name;
        bool ready;  // false: no video loaded
    };
    for (const Case& c : {Case{"the video fails", true}, Case{"no video is loaded", false}}) {
        SCOPED_TRACE(c.name);
        SetClaimedDaysAgo({});
        // Overrides the fixture's ready answer, so in the second case the tap finds no video to
        // play.
        sdk.Returns("isReadyRewardVideo", c.ready);
        Open("SignInUI");
        const int before = Coins();
        Tap("SignInUI", "Content/BtnMultip");
        // Only a video that started can fail, so the callback is sent in the first case alone.
        if (c.ready) sdk->SendMessage("InlandSdk", "ShowAwardVideoFailedCallBack", "");
        Step(10);
        EXPECT_TRUE(UI().IsTheUIShowing("SignInUI"));
        EXPECT_EQ(Coins(), before) << "nothing is paid";
        EXPECT_EQ(PlayerData::Instance().GetSignDayIdx(), 0);
        const auto* one = Node("SignInUI", "Content/BtnOne")->GameObject().GetComponent<UIButton>();
        EXPECT_TRUE(one->interactable) << "the buttons are back";
        // A late success for the failed request pays nothing either.
        sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
        Step(10);
        EXPECT_EQ(Coins(), before);
        Tap("SignInUI", "Content/BtnOne");
        Step(30);
        // 588 is the plain reward of the first day, so neither the failure nor the late callback
        // used the day up.
        EXPECT_EQ(Coins() - before, 588) << "the plain claim still works";
    }
}

TEST_F(DailyScreens, SettingsShowOneButtonOfEachSwitchAndToggleIt) {
    Open("SettingUI");
    EXPECT_TRUE(Shown("SettingUI", "BG/Layout/BtnUser"));
    EXPECT_FALSE(Shown("SettingUI", "BG/Layout/BtnCertification")) << "never shown";
    struct Case {
        const char* onButton;   // shown while the switch is off
        const char* offButton;  // shown while it is on
        const char* key;
        std::function<bool()> state;
    };
    // The keys are the stored names and have to match letter for letter, odd spelling included;
    // another spelling would read the -1 default below.
    const Case cases[] = {
        {"BG/Sound/SoundOn", "BG/Sound/SoundOff", "key_soundstate", [] { return SoundManager::Instance()->SoundOn; }},
        {"BG/Music/MusicOn", "BG/Music/MusicOff", "key_musicstate", [] { return SoundManager::Instance()->MusicOn; }},
        {"BG/Vibration/VibrateOn", "BG/Vibration/VibrateOff", "key_VibatorState",
         [] { return VibratorTool::Instance()->VibrateState; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The steps below expect a switch that is on, so the first tap must be the one that turns
        // it off.
        ASSERT_TRUE(c.state());
        EXPECT_TRUE(Shown("SettingUI", c.offButton));
        EXPECT_FALSE(Shown("SettingUI", c.onButton));
        Tap("SettingUI", c.offButton);
        EXPECT_FALSE(c.state());
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(eng->Store().GetInt(c.key, -1), 0) << "stored at once";
        EXPECT_TRUE(Shown("SettingUI", c.onButton));
        EXPECT_FALSE(Shown("SettingUI", c.offButton));
        Step(40);  // past the button's cool-down
        Tap("SettingUI", c.onButton);
        EXPECT_TRUE(c.state()) << "twice is back where it was";
        EXPECT_EQ(eng->Store().GetInt(c.key, -1), 1);
    }
    EXPECT_TRUE(SoundManager::Instance()->MusicSource() && !SoundManager::Instance()->MusicSource()->IsMuted());
    // The bridge's entries reach the publisher SDK.
    for (const auto& [button, method] : {std::pair{"BG/Layout/BtnUser", "showUserCenter"},
                                         std::pair{"BG/Layout/BtnProtocol", "showUserProtocolDetail"},
                                         std::pair{"BG/Layout/BtnPrivacy", "showPrivacyPolicyDetail"}}) {
        // The recorder keeps calls from earlier on, so the test looks for exactly one more.
        const size_t before = sdk->Count(method);
        Tap("SettingUI", button);
        EXPECT_EQ(sdk->Count(method), before + 1) << method;
    }
    Tap("SettingUI", "BG/Close");
    EXPECT_FALSE(UI().IsTheUIShowing("SettingUI"));
}

TEST_F(DailyScreens, TheShareRewardIsPaidOnceADay) {
    // This local type hides the fixture's method of the same name, which is why the calls in this
    // test are written DailyScreens::Step.
    struct Step {
        const char* name;
        int dayOffset;
        const char* reply;  // the SDK's answer to the share
        bool tip;           // the first-share tip shows (today's reward not yet paid)
        int coins;          // paid by this share
        bool closes;
    };
    // The order matters, as each step starts from the record the one before left: the failed share
    // must not use up the day's reward, so the tip still shows for the second step.
    const Step steps[] = {
        {"a failed share pays nothing and stays", 0, "false", true, 0, false},
        {"the first share of the day pays", 0, "true", true, 200, true},
        {"the second share that day pays nothing but closes", 0, "true", false, 0, true},
        {"the next day pays again", 1, "true", true, 200, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        eng->Clock().SetFixed(kToday.AddDays(s.dayOffset));
        Open("VideoShareUI");
        EXPECT_EQ(Shown("VideoShareUI", "root/First"), s.tip) << "the first-share tip";
        const int before = Coins();
        const size_t hints = HintManager::Instance().ShownHints().size();
        Tap("VideoShareUI", "root/sure");
        EXPECT_FALSE(sdk->CallsOf("share").empty()) << "the confirm button shares through the SDK";
        // The answer arrives as text, "true" or "false", after the tap, so the payment hangs on
        // this message and not on the button.
        sdk->SendMessage("InlandSdk", "ShareCallBack", s.reply);
        DailyScreens::Step(2);
        EXPECT_EQ(Coins() - before, s.coins);
        EXPECT_EQ(UI().IsTheUIShowing("VideoShareUI"), !s.closes);
        // The success hint goes with the payment: the second share of the day closes the screen
        // without one.
        EXPECT_EQ(HintManager::Instance().ShownHints().size() - hints, s.coins > 0 ? 1u : 0u);
        if (s.coins > 0) {
            EXPECT_EQ(HintManager::Instance().ShownHints().back(), "分享成功");
        }
        // After a failed share the screen is still open, so it is closed here for the next step.
        UI().CloseGameUI("VideoShareUI");
        DailyScreens::Step(2);
    }
    // The payment is remembered under a key that contains the date, so a new date has no key yet
    // and can pay again.
    EXPECT_TRUE(eng->Store().HasKey("key_share_data_" + kToday.ToShortDateText()));
    EXPECT_TRUE(eng->Store().HasKey("key_share_data_" + kToday.AddDays(1).ToShortDateText()));
}

TEST_F(DailyScreens, TheSharePictureIsHandedOverOnceAndScaledToTheFrame) {
    auto picture = std::make_shared<engine::RenderTexture>(180, 320);
    // The picture goes in through a static slot that has to be filled before the screen opens.
    VideoShareUI::tempTexture = picture;
    Open("VideoShareUI");
    EXPECT_EQ(VideoShareUI::tempTexture, nullptr) << "the slot is emptied";
    auto* image = Node("VideoShareUI", "root/MaskBg/Mask/ShareImg")->GameObject().GetComponent<engine::RawImage>();
    EXPECT_EQ(image->texture, picture);
    // 396 / 180 = 2.2, so the 180-wide picture fills the width of the frame.
    EXPECT_FLOAT_EQ(image->GetTransform().LocalScale().x, 396.0f / 180.0f) << "the frame's width over the picture's";
    // Shown again without a new picture: the previous one stays.
    Open("VideoShareUI");
    // The same component is read after closing and reopening: an empty slot must leave its texture
    // alone, not clear it.
    EXPECT_EQ(image->texture, picture);
}

// A whole start of the game on a data folder (its real SQLite store file), without the level
// behind the menu; the end flushes the store as quitting does.
class BootedGame {
public:
    explicit BootedGame(const std::filesystem::path& data) : engine_(Options(data)) {
        // Set before the boot scene loads, or its start-up would launch the level.
        LevelManager::Instance().LaunchOnStartUp = false;
        // These outlive an engine. Released here, they are built anew against this run's store and
        // carry nothing over from an earlier run in memory.
        for (auto release : {&UIManager::ReleaseInstance, &HintManager::ReleaseInstance, &PlayerData::ReleaseInstance})
            release();
        engine::EnsureTweens(engine_);
        engine::EnsureRoutines(engine_);
        engine::EnsureAudio(engine_);
        std::vector<std::string> errors;
        // Checks in a constructor have to be EXPECT, since the ASSERT macros return from the
        // function and do not compile here.
        EXPECT_TRUE(engine_.Scenes().ReadBuildList(errors));
        EXPECT_TRUE(engine_.LoadSceneNow(0));
        engine_.StepFrames(2);
        UIManager::Instance().CloseAllGameUI();
        engine_.StepFrames(30);
    }
    ~BootedGame() {
        UIManager::Instance().CloseAllGameUI();
        // Flushed while the engine is still alive: engine_ is destroyed after this body, and the
        // next run reads the file this writes.
        EXPECT_TRUE(engine_.Store().Flush());
        for (auto release : {&UIManager::ReleaseInstance, &HintManager::ReleaseInstance, &PlayerData::ReleaseInstance})
            release();
        // Put back, because the level manager is shared with tests that run later in the same
        // process.
        LevelManager::Instance().LaunchOnStartUp = true;
    }
    bool Shown(const std::string& path) {
        const engine::SceneObject* o = engine_.World().Find("/UIRoot/MiddleCanvas/SettingUI/" + path);
        return o && o->ActiveInHierarchy();
    }
    void Tap(const std::string& path) {
        engine::SceneObject* o = engine_.World().Find("/UIRoot/MiddleCanvas/SettingUI/" + path);
        // Ends only this method: the calling test goes on, with the failure recorded.
        ASSERT_NE(o, nullptr) << path;
        const engine::Rect2D r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // Press and release fall in separate frames, so the button sees a touch go down and then
        // come up at its centre.
        engine_.Input().InjectTouchDown(at);
        engine_.StepFrames(1);
        engine_.Input().InjectTouchUp(at);
        engine_.StepFrames(1);
    }
    engine::Engine& Engine() { return engine_; }

private:
    // Static, because it runs in the initializer list to build engine_, before the object is
    // complete.
    static engine::EngineOptions Options(const std::filesystem::path& data) {
        engine::EngineOptions o;
        o.contentRoot = testing_support::ProjectContent();
        o.dataDir = data;
        return o;
    }
    engine::Engine engine_;
};

TEST(SettingsAcrossARestart, SwitchesTurnedOffOnTheScreenAreOffAtTheNextStart) {
    testing_support::TempDir data;
    struct Switch {
        const char* off;  // the button shown while on: taps the switch off
        const char* on;
        std::function<bool()> state;
        // Left empty for vibration; the check after the restart tests for that, since calling an
        // empty std::function throws.
        std::function<bool()> muted;  // what the switch does to its source (none for vibration)
    };
    const Switch switches[] = {
        {"BG/Sound/SoundOff", "BG/Sound/SoundOn", [] { return SoundManager::Instance()->SoundOn; },
         [] { return SoundManager::Instance()->SoundSource()->IsMuted(); }},
        {"BG/Music/MusicOff", "BG/Music/MusicOn", [] { return SoundManager::Instance()->MusicOn; },
         [] { return SoundManager::Instance()->MusicSource()->IsMuted(); }},
        {"BG/Vibration/VibrateOff", "BG/Vibration/VibrateOn", [] { return VibratorTool::Instance()->VibrateState; },
         nullptr},
    };
    {
        // The braces end the first run, and with it the flush, before the second one opens the
        // same folder.
        BootedGame first(data.Path());
        UIManager::Instance().ShowGameUI("SettingUI");
        first.Engine().StepFrames(2);
        for (const Switch& s : switches) {
            ASSERT_TRUE(s.state()) << s.off;
            first.Tap(s.off);
            EXPECT_FALSE(s.state()) << s.off;
        }
    }
    // Without the file on disk the checks below would say nothing about a restart, so the test
    // stops here.
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "prefs.sqlite"));
    BootedGame next(data.Path());
    for (const Switch& s : switches) {
        // Checked before the settings screen is opened, so the state must come from start-up and
        // not from the screen.
        EXPECT_FALSE(s.state()) << s.off << ": restored off";
        if (s.muted) {
            EXPECT_TRUE(s.muted()) << s.off << ": applied to its source";
        }
    }
    UIManager::Instance().ShowGameUI("SettingUI");
    next.Engine().StepFrames(2);
    for (const Switch& s : switches) {
        // A switch that is off shows its "on" button, the one that would turn it on again.
        EXPECT_TRUE(next.Shown(s.on)) << s.on << ": the screen shows the stored state";
        EXPECT_FALSE(next.Shown(s.off)) << s.off;
    }
}

}  // namespace
