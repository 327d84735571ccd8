#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Recording.h"
#include "engine/store/KeyValueStore.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::RunEraRunner;
using testing_support::TempDir;

using testing_support::ReadText;
using testing_support::WriteText;

namespace {

// A bot level recorded on the given data folder.
void Record(const TempDir& dir, const std::string& name, const std::string& extra = "") {
    // Every call within a test uses the same data folder "d", so a second recording carries on
    // from the progress of the first.
    const auto r = RunEraRunner("--headless --bot --seed 3 --levels 1 --data-dir " + (dir.Path() / "d").string() +
                                " --record " + (dir.Path() / name).string() + " " + extra);
    // A failed ASSERT leaves just this helper. The calling test runs on and meets the missing or
    // unusable file in its next step.
    ASSERT_EQ(r.code, 0) << r.output;
}

// The frame the recorded run's first level showed its HUD (from the report kept in the recording).
int64_t LevelStartFrame(const nlohmann::json& recording) {
    // The first "GameUI" entry wins, so later levels in the list do not matter.
    for (const auto& shown : recording["report"]["screens"])
        if (shown["name"] == "GameUI") return shown["frame"].get<int64_t>();
    // ASSERT macros need a function returning void, so the failure is added by hand and 0 is
    // returned to let the caller go on.
    ADD_FAILURE() << "the recorded run played no level";
    return 0;
}

}  // namespace

// The second run on a data folder starts from the first one's progress: the replay must start
// from that too, without touching the folder.
TEST(Replay, ABotRunRecordedAndReplayedMatches) {
    TempDir dir;
    Record(dir, "first.rec");
    Record(dir, "second.rec");
    const nlohmann::json second = nlohmann::json::parse(ReadText(dir.Path() / "second.rec"));
    EXPECT_FALSE(second["playerData"].empty()) << "the first level's progress is in the second recording";
    EXPECT_FALSE(second["events"].empty());
    // Read after both recordings and before the replays, so any byte a replay writes to the store
    // shows in the comparison at the end.
    const std::string storeBefore = ReadText(dir.Path() / "d" / "prefs.sqlite");
    // By now the folder holds the progress of both runs, so first.rec can match only by starting
    // from the state kept in the recording, not from what the folder holds.
    for (const char* name : {"first.rec", "second.rec"}) {
        const auto r = RunEraRunner("--headless --replay " + (dir.Path() / name).string());
        EXPECT_EQ(r.code, 0) << name << ": " << r.output;
        EXPECT_NE(r.output.find("replay matches"), std::string::npos) << r.output;
    }
    EXPECT_EQ(ReadText(dir.Path() / "d" / "prefs.sqlite"), storeBefore) << "a replay leaves saved progress alone";
}

TEST(Replay, AnEditedRecordingReportsTheFirstDifference) {
    TempDir dir;
    Record(dir, "r.rec");
    nlohmann::json rec = nlohmann::json::parse(ReadText(dir.Path() / "r.rec"));
    // Moving where a finger touches down shifts every drag that touch makes (the taps on the
    // screens before the level may still hit their wide buttons).
    int64_t moved = -1;
    const int64_t levelStart = LevelStartFrame(rec);
    // Just the first touch after the level's start is moved, and its frame is remembered. Play
    // before that frame is unchanged, so the replay cannot rightly report a difference earlier
    // than it.
    for (auto& e : rec["events"])
        if (e["type"] == "touch" && e["phase"] == "began" && e["frame"].get<int64_t>() > levelStart) {
            e["x"] = e["x"].get<double>() + 200.0;
            moved = e["frame"].get<int64_t>();
            break;
        }
    // moved is still -1 if the loop found no such touch, and then there is no edit to test.
    ASSERT_GT(moved, 0) << "the bot touched down again during the level";
    WriteText(dir.Path() / "edited.rec", rec.dump());
    const auto r = RunEraRunner("--headless --replay " + (dir.Path() / "edited.rec").string());
    EXPECT_EQ(r.code, 4) << r.output;
    const std::string prefix = "replay differs at frame ";
    const size_t at = r.output.find(prefix);
    ASSERT_NE(at, std::string::npos) << r.output;
    // stoll reads the digits that follow the prefix and stops at the first other character. The
    // reported frame may be later than the touch, because the shifted drag can take a while to
    // change anything the report records.
    EXPECT_GE(std::stoll(r.output.substr(at + prefix.size())), moved) << r.output;
    EXPECT_NE(r.output.find("recorded "), std::string::npos);
    EXPECT_NE(r.output.find("replayed "), std::string::npos);
}

TEST(Replay, ChangedContentIsAWarningNotARefusal) {
    TempDir dir;
    const auto content = dir.Path() / "content";
    std::filesystem::copy(testing_support::ProjectContent(), content, std::filesystem::copy_options::recursive);
    Record(dir, "r.rec", "--content " + content.string());
    WriteText(content / "notes.txt", "a designer's note");
    const auto r =
        RunEraRunner("--headless --replay " + (dir.Path() / "r.rec").string() + " --content " + content.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the content folder differs from the recorded one"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("replay matches"), std::string::npos) << r.output;
}

TEST(Replay, FilesThatAreNoUsableRecordingAreRefusedWithTheReason) {
    TempDir dir;
    Record(dir, "r.rec");
    const std::string good = ReadText(dir.Path() / "r.rec");
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    nlohmann::json framesAsText = nlohmann::json::parse(good);
    framesAsText["report"]["frames"] = "many";
    // Nested 100,000 deep: every walk of such a value would run off the end of the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "is truncated"},
        {"other version", replace("\"version\": 1", "\"version\": 2"), "format version 2; this build reads version 1"},
        {"a report, not a replay", "{\"seed\": 1, \"levels\": []}", "is not a replay"},
        {"not JSON", "seed=3\n", "is not a replay"},
        {"nested 100,000 deep", replace("\"report\": ", "\"report\": " + deep + ", \"x\": "),
         "nested deeper than 256 levels"},
        // Read after the whole run, this used to end it with an uncaught type error.
        {"the report's frame count a text", framesAsText.dump(),
         "report.frames: expected a whole number, found a text"},
        {"no frame times", replace("\"frameTimes\"", "\"frameTimez\""), "\"frameTimes\" is missing"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.name;
        WriteText(dir.Path() / "bad.rec", c.text);
        const auto r = RunEraRunner("--headless --replay " + (dir.Path() / "bad.rec").string());
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.name << ": " << r.output;
    }
    const auto missing = RunEraRunner("--headless --replay " + (dir.Path() / "none.rec").string());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("none.rec\" does not exist"), std::string::npos) << missing.output;
}

// Every member of a recording is held to what its flag, or what it stands for, allows: a value
// out of range is refused with the member named, never wrapped or taken as it is.
TEST(Recording, DamagedMembersAreRefusedByName) {
    TempDir dir;
    Record(dir, "r.rec");
    const std::string good = ReadText(dir.Path() / "r.rec");
    const nlohmann::json rec = nlohmann::json::parse(good);
    ASSERT_GE(rec["events"].size(), 2u);
    ASSERT_EQ(rec["events"][0]["type"], "touch") << "the bot's first tap";
    ASSERT_GT(rec["events"][0]["frame"].get<int64_t>(), 0);
    using Pointer = nlohmann::json::json_pointer;
    auto set = [&](const std::string& at, const nlohmann::json& value) {
        nlohmann::json j = rec;
        j[Pointer(at)] = value;
        return j.dump();
    };
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    const int64_t frames = rec["frames"].get<int64_t>();
    nlohmann::json hexChannel = rec;
    hexChannel["flags"].erase("channel");
    hexChannel["flags"]["channelHex"] = "zz";
    struct Case {
        const char* name;
        std::string text;
        std::string fragment;
    };
    std::vector<Case> cases = {
        // Out of range: refused, never wrapped (a scene of 2^40 used to become 0 and still match).
        {"seed past 64 bits", replace("\"seed\": 3", "\"seed\": 18446744073709551616"),
         "seed: --seed: expected a whole number 0 or more"},
        {"scene 2^40", set("/flags/scene", int64_t{1} << 40),
         "flags.scene: --scene: expected a whole number 1 or more, found \"1099511627776\""},
        {"scene 0", set("/flags/scene", 0), "flags.scene: --scene: expected a whole number 1 or more"},
        {"ad seconds 1e300", set("/flags/adSeconds", 1e300),
         "flags.adSeconds: --ad-seconds: expected a number of seconds above 0 and at most 600"},
        {"width 0", set("/flags/width", 0), "flags.width: --width: expected a whole number from 1 to 8192"},
        {"height 9000", set("/flags/height", 9000), "flags.height: --height: expected a whole number from 1 to 8192"},
        {"width 540.5", set("/flags/width", 540.5),
         "flags.width: --width: expected a whole number from 1 to 8192, found \"540.5\""},
        {"levels 0", set("/flags/levels", 0), "flags.levels: --levels: expected a whole number 1 or more"},
        {"flag frames 2^41", set("/flags/frames", int64_t{1} << 41),
         "flags.frames: --frames: expected a whole number of frames"},
        {"flag frames 10^12", set("/flags/frames", int64_t{1'000'000'000'000}),
         "flags.frames: --frames: a recorded run has at most 20736000 frames"},
        {"bot play great", set("/flags/botPlay", "great"), "flags.botPlay: --bot-play: expected good or poor"},
        {"ads maybe", set("/flags/ads", "maybe"), "flags.ads: --ads: expected on or off"},
        {"empty channel", set("/flags/channel", ""),
         "flags.channel: the flag --channel needs a value, found an empty one"},
        {"channel hex not hex", hexChannel.dump(), "flags.channelHex: expected pairs of hex digits"},
        {"frames 10^12", set("/frames", int64_t{1'000'000'000'000}),
         "frames: expected a whole number from 0 to 20736000"},
        {"a frame time of 2 s", set("/frameTimes/0/0", 2.0), "frameTimes[0][0]: a frame time is 0 to 1 seconds"},
        {"10^12 frames of one time", set("/frameTimes/0/1", int64_t{1'000'000'000'000}),
         "frameTimes[0][1]: expected a whole number from 1 to 20736000"},
        {"a frame time entry of one", set("/frameTimes/0", nlohmann::json::array({0.5})),
         "frameTimes[0]: each entry is [seconds from 0 to 1, frame count]"},
        {"stored int 2^40", set("/playerData", nlohmann::json::parse(R"([{"key":"Coin","int":1099511627776}])")),
         "playerData[0].int: expected a whole number from -2147483648 to 2147483647"},
        {"stored float past a float", set("/playerData", nlohmann::json::parse(R"([{"key":"k","float":1e39}])")),
         "playerData[0].float: expected a number"},
        {"stored text hex odd", set("/playerData", nlohmann::json::parse(R"([{"key":"k","textHex":"abc"}])")),
         "playerData[0].textHex: expected pairs of hex digits"},
        {"stored entry without key", set("/playerData", nlohmann::json::parse(R"([{"int":1}])")),
         "playerData[0]: \"key\" is missing"},
        {"clock that would overflow", set("/clockStart", "99999999999/1/1 0:00:00"),
         "clockStart: expected a date-time"},
        {"content hash a path", set("/contentHash", "../../etc/passwd"), "contentHash: expected 16 hex digits"},
        // Events.
        {"frames going backwards", set("/events/1/frame", 0), "events[1].frame: frames go backwards (0 after "},
        {"an event after the last frame", set("/events/0/frame", frames + 1),
         "events[0].frame: expected a whole number from 0 to " + std::to_string(frames)},
        {"a position far off screen", set("/events/0/x", 1e30),
         "events[0].x: expected a number from -100000.0 to 100000.0"},
        {"a position as text", set("/events/0/y", "left"), "events[0].y: expected a number, found a text"},
        {"an event that is a number", set("/events/0", 5), "events[0]: expected an object, found a whole number"},
        {"a phase of no touch", set("/events/0/phase", "pointer"), "events[0].phase: \"pointer\" is not a touch phase"},
        {"an unknown phase", set("/events/0/phase", "wobbled"), "events[0].phase: unknown name \"wobbled\""},
        {"an unknown key",
         set("/events/0", nlohmann::json::parse(R"({"frame":1,"type":"key","key":"F12","down":true})")),
         "events[0].key: unknown name \"F12\""},
        {"an unknown event type", set("/events/0/type", "swipe"), "events[0].type: unknown event type \"swipe\""},
        // Text that is no JSON.
        {"bytes that are no UTF-8", replace("\"channel\":\"desktop\"", "\"channel\":\"\xff\xfe\""), "UTF-8"},
        {"a number past a double", replace("\"seed\": 3", "\"seed\": 1e400"), "the replay file is damaged"},
    };
    // The wrong kind of value for each top-level member.
    const std::pair<const char*, nlohmann::json> wrongKinds[] = {
        {"seed", "3"},
        {"flags", nlohmann::json::array()},
        {"window", 1},
        {"contentHash", 5},
        {"clockStart", 5},
        {"playerData", nlohmann::json::object()},
        {"frameTimes", 5},
        {"frames", "many"},
        {"events", nlohmann::json::object()},
        {"uncompared", "sounds"},
        {"report", nlohmann::json::array()},
    };
    for (const auto& [member, value] : wrongKinds)
        cases.push_back({member, set(std::string("/") + member, value), std::string(member) + ": expected "});
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.name;
        std::string error;
        EXPECT_FALSE(app::Recording::Parse(c.text, "bad.rec", error)) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    }
}

// A refusal names the line of the member, as the recording is laid out: one event a line.
TEST(Recording, ARefusalNamesTheLine) {
    TempDir dir;
    Record(dir, "r.rec");
    const std::string good = ReadText(dir.Path() / "r.rec");
    auto lineOf = [&](size_t offset) {
        return std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(offset), '\n') + 1;
    };
    const size_t framesAt = good.find("\n\"frames\": ") + 1;
    std::string text = good;
    text.insert(good.find(' ', framesAt) + 1, "1000000000000");  // the old count follows as more digits
    std::string error;
    EXPECT_FALSE(app::Recording::Parse(text, "r.rec", error));
    EXPECT_NE(error.find("r.rec, line " + std::to_string(lineOf(framesAt)) + ": frames: "), std::string::npos) << error;
    // The third event, on its own line.
    size_t eventAt = good.find("\n\"events\": [\n") + 13;
    for (int i = 0; i < 2; ++i) eventAt = good.find('\n', eventAt) + 1;
    text = good;
    text.replace(text.find("\"x\":", eventAt), 4, "\"x\":\"left\",\"was\":");
    EXPECT_FALSE(app::Recording::Parse(text, "r.rec", error));
    EXPECT_NE(
        error.find("r.rec, line " + std::to_string(lineOf(eventAt)) + ": events[2].x: expected a number, found a text"),
        std::string::npos)
        << error;
}

// A window run's frames follow the wall clock; the recording keeps those times, so the headless
// replay steps through exactly the same frames.
TEST(WindowReplay, AWindowRecordingReplaysHeadless) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (test.sh runs this under xvfb-run)";
    TempDir dir;
    const auto rec = dir.Path() / "w.rec";
    const auto r = RunEraRunner("--bot --seed 4 --frames 600 --data-dir " + (dir.Path() / "d").string() + " --record " +
                                rec.string());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json doc = nlohmann::json::parse(ReadText(rec));
    if (!doc["window"].get<bool>()) GTEST_SKIP() << "the display refused a window";
    EXPECT_GT(doc["frameTimes"].size(), 1u) << "wall-clock frame times vary";
    const auto replay = RunEraRunner("--headless --replay " + rec.string());
    EXPECT_EQ(replay.code, 0) << replay.output;
    EXPECT_NE(replay.output.find("replay matches"), std::string::npos) << replay.output;
}

TEST(Recording, FirstDifferenceNamesTheEarliestFieldAndItsFrame) {
    const std::string base = R"({"seed":1,"frames":900,"wallMs":5,"levels":[{"level":1,"finishLevelFrame":800,
        "coinsPicked":4,"sounds":{"Coin":4},
        "yearChanges":[{"frame":100,"year":5},{"frame":300,"year":9}]}],"hints":[]})";
    struct Case {
        const char* name;
        std::string replayed;
        std::vector<std::string> uncompared;
        int64_t frame;  // -1: no difference
        const char* field;
    };
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        return t.replace(t.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"same", base, {}, -1, ""},
        {"wall time only", with("\"wallMs\":5", "\"wallMs\":7"), {}, -1, ""},
        {"a later year", with("\"year\":9", "\"year\":8"), {}, 300, "levels[0].yearChanges[1].year"},
        {"a gate passed earlier", with("{\"frame\":300", "{\"frame\":280"), {}, 280, "levels[0].yearChanges[1].frame"},
        // The year change at 300 is earlier than the level's end, where the coin count belongs.
        {"earliest frame first",
         with("\"year\":9", "\"year\":8").replace(base.find("\"coinsPicked\":4"), 15, "\"coinsPicked\":3"),
         {},
         300,
         "levels[0].yearChanges[1].year"},
        {"a level-wide count", with("\"coinsPicked\":4", "\"coinsPicked\":3"), {}, 800, "levels[0].coinsPicked"},
        {"a change more",
         with("{\"frame\":300,\"year\":9}", "{\"frame\":300,\"year\":9},{\"frame\":500,\"year\":12}"),
         {},
         500,
         "levels[0].yearChanges[2]"},
        {"a run-wide list", with("\"hints\":[]", "\"hints\":[\"x\"]"), {}, 900, "hints[0]"},
        {"sounds not compared", with("{\"Coin\":4}", "{}"), {"sounds"}, -1, ""},
    };
    for (const Case& c : cases) {
        const auto diff = app::FirstDifference(base, c.replayed, c.uncompared);
        if (c.frame < 0) {
            EXPECT_FALSE(diff) << c.name << ": " << (diff ? diff->field : "");
            continue;
        }
        ASSERT_TRUE(diff) << c.name;
        EXPECT_EQ(diff->frame, c.frame) << c.name;
        EXPECT_EQ(diff->field, c.field) << c.name;
    }
}

TEST(Recording, FlagsForRecordAndReplay) {
    TempDir dir;
    const std::string replay = (dir.Path() / "r.rec").string();
    WriteText(replay, "{}");
    std::string error;
    const auto o = app::ParseCommandLine({"--headless", "--bot", "--record", "r.rec"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->recordFile, "r.rec");
    EXPECT_EQ(app::ParseCommandLine({"--replay", replay, "--headless"}, error)->replayFile, replay);
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    const Case bad[] = {
        {{"--record", "a", "--replay", replay}, "cannot be used together"},
        {{"--replay", replay, "--bot"}, "takes the seed and the play flags from the recording"},
        {{"--replay", replay, "--seed", "3"}, "takes the seed"},
        {{"--record"}, "needs a value"},
    };
    for (const Case& c : bad) {
        error.clear();
        EXPECT_FALSE(app::ParseCommandLine(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// Every flag that changes play goes into the file and back into the replay's options; the rest
// stays as the replay's command line has it.
TEST(Recording, ThePlayFlagsSurviveTheFile) {
    std::string error;
    const auto played = app::ParseCommandLine(
        {"--bot",    "--bot-play", "poor",           "--scene",      "3",        "--levels",  "4",
         "--frames", "900",        "--width",        "540",          "--height", "960",       "--ads",
         "off",      "--ad-fail",  "--ad-not-ready", "--ad-seconds", "1.5",      "--channel", "qa",
         "--report", "r.json"},
        error);
    ASSERT_TRUE(played) << error;
    app::Recording rec;
    rec.reportJson = "{}";
    rec.contentHash = app::ContentHash(testing_support::ProjectContent());
    rec.flags = app::PlayFlagsOf(*played);
    EXPECT_TRUE(rec.flags.reportFile.empty()) << "not a play flag";
    const auto back = app::Recording::Parse(rec.ToText(), "r.rec", error);
    ASSERT_TRUE(back) << error;
    const app::AppOptions replay = app::WithPlayFlags(*app::ParseCommandLine({"--headless"}, error), back->flags);
    EXPECT_TRUE(replay.headless);
    EXPECT_EQ(replay.bot, played->bot);
    EXPECT_EQ(replay.botPoor, played->botPoor);
    EXPECT_EQ(replay.scene, played->scene);
    EXPECT_EQ(replay.levels, played->levels);
    EXPECT_EQ(replay.levelsGiven, played->levelsGiven);
    EXPECT_EQ(replay.frames, played->frames);
    EXPECT_EQ(replay.width, played->width);
    EXPECT_EQ(replay.height, played->height);
    EXPECT_EQ(replay.adsOn, played->adsOn);
    EXPECT_EQ(replay.adFail, played->adFail);
    EXPECT_EQ(replay.adNotReady, played->adNotReady);
    EXPECT_EQ(replay.adSeconds, played->adSeconds);
    EXPECT_EQ(replay.channel, played->channel);
}

// F5 in a window ends the level being played and goes back to the menu with the same level
// number; a window recording's F5 presses replay headless too. Made here by adding a press to a
// bot recording.
TEST(Replay, F5RestartsTheLevelWithTheSameLevelNumber) {
    TempDir dir;
    Record(dir, "r.rec");
    nlohmann::json rec = nlohmann::json::parse(ReadText(dir.Path() / "r.rec"));
    // Two seconds into the first level, whatever the screens before it took.
    const int64_t press = LevelStartFrame(rec) + 120;
    ASSERT_GT(press, 0) << "the recorded run played a level";
    rec["window"] = true;
    auto& events = rec["events"];
    size_t at = 0;
    while (at < events.size() && events[at]["frame"].get<int64_t>() < press) ++at;
    const nlohmann::json f5 =
        nlohmann::json::object({{"frame", press}, {"type", "key"}, {"key", "F5"}, {"down", true}});
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(at), f5);
    WriteText(dir.Path() / "f5.rec", rec.dump());
    const auto report = dir.Path() / "replayed.json";
    const auto r =
        RunEraRunner("--headless --replay " + (dir.Path() / "f5.rec").string() + " --report " + report.string());
    EXPECT_EQ(r.code, 4) << "the restart changes the run: " << r.output;
    const nlohmann::json played = nlohmann::json::parse(ReadText(report));
    ASSERT_GE(played["levels"].size(), 1u) << played.dump();
    const auto& cut = played["levels"][0];
    EXPECT_FALSE(cut.contains("finishLevelFrame")) << "the cut level is not settled";
    bool menuAfterPress = false;
    for (const auto& shown : played["screens"])
        if (shown["name"] == "MenuUI" && shown["frame"].get<int64_t>() >= press) menuAfterPress = true;
    EXPECT_TRUE(menuAfterPress) << played["screens"].dump();
    for (const auto& level : played["levels"]) EXPECT_EQ(level["levelId"], cut["levelId"]) << "same level number";
}

namespace {

// The executable with a time limit: one that blocks on a FIFO fails the test (exit 124) instead
// of hanging it.
testing_support::CommandResult RunBounded(const std::string& args) {
    return testing_support::RunCommand("timeout 60 " + std::string(ERA_BINARY_DIR) + "/era-runner " + args);
}

// A file one bigger than a recording may be, sparse: no disk used.
std::filesystem::path Oversized(const TempDir& dir) {
    const auto huge = dir.Path() / "huge.rec";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, static_cast<uintmax_t>(app::Recording::kMaxBytes) + 1);
    return huge;
}

}  // namespace

// JSON holds UTF-8 only; a channel typed in a shell or a text another program left in the store
// may be any bytes. They go into the file as hex and come back byte for byte.
TEST(Recording, TextsThatAreNotUtf8ComeBackByteForByte) {
    app::Recording rec;
    rec.reportJson = "{}";
    rec.contentHash = app::ContentHash(testing_support::ProjectContent());
    rec.flags.channel = "\xff\xfe";
    rec.playerData = {{"nick\xc3", std::string("\xc3\x28 half")}, {"名字", std::string("玩家")}, {"Coin", 5}};
    const std::string text = rec.ToText();
    EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << "the file is JSON";
    std::string error;
    const auto back = app::Recording::Parse(text, "r.rec", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->flags.channel, rec.flags.channel);
    EXPECT_EQ(back->playerData, rec.playerData);
    EXPECT_NE(text.find("\"名字\""), std::string::npos) << "UTF-8 stays readable";
}

// A run recorded with such texts replays exactly: the channel from the shell and the stored text
// both reach the replay as the bytes they were.
TEST(Replay, ARunWithTextsThatAreNotUtf8RecordsAndReplays) {
    TempDir dir;
    {
        engine::KeyValueStore store(dir.Path() / "d" / "prefs.sqlite");
        store.SetString("nick",
                        "\xff\xfe"
                        "A");
        ASSERT_TRUE(store.Flush());
    }
    const auto rec = dir.Path() / "r.rec";
    WriteText(rec, "an older recording");
    const auto r =
        RunEraRunner("--headless --bot --seed 3 --levels 1 --channel \"$(printf '\\377\\376')\" --data-dir " +
                     (dir.Path() / "d").string() + " --record " + rec.string());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json doc = nlohmann::json::parse(ReadText(rec));
    EXPECT_EQ(doc["flags"]["channelHex"], "fffe");
    bool stored = false;
    for (const auto& d : doc["playerData"])
        if (d.value("key", "") == "nick") stored = d.value("textHex", "") == "fffe41";
    EXPECT_TRUE(stored) << doc["playerData"].dump();
    const auto replay = RunEraRunner("--headless --replay " + rec.string());
    EXPECT_EQ(replay.code, 0) << replay.output;
    EXPECT_NE(replay.output.find("replay matches"), std::string::npos) << replay.output;
}

// What the game reads must be a regular file of a bounded size, and what it writes is never a
// FIFO or a device: each is refused at the start with the reason, none blocks or eats memory.
TEST(Replay, SpecialFilesAreRefusedWithoutBlocking) {
    TempDir dir;
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string play = "--headless --frames 10 --data-dir " + (dir.Path() / "d").string();
    struct Case {
        std::string args;
        std::string fragment;
    };
    const Case cases[] = {
        {"--headless --replay " + fifo.string(), "is not a regular file (it is a FIFO)"},
        {"--headless --replay /dev/zero", "is not a regular file (it is a device)"},
        {"--headless --replay " + dir.Path().string(), "is not a regular file (it is a folder)"},
        {"--headless --replay " + Oversized(dir).string(), "a recording is 1 byte to 64 MB"},
        {play + " --report " + fifo.string(),
         "--report: \"" + fifo.string() + "\" is not a regular file (it is a FIFO)"},
        {play + " --report /dev/full", "--report: \"/dev/full\" is not a regular file (it is a device)"},
        {play + " --record " + fifo.string(),
         "--record: \"" + fifo.string() + "\" is not a regular file (it is a FIFO)"},
        {play + " --record " + dir.Path().string(), "is not a regular file (it is a folder)"},
        {play + " --record " + (dir.Path() / "no" / "r.rec").string(), "does not exist"},
    };
    for (const Case& c : cases) {
        const auto r = RunBounded(c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.args << ": " << r.output;
    }
    // A FIFO where a picture goes: that picture is refused, the run goes on to its end.
    const auto shots = dir.Path() / "shots";
    std::filesystem::create_directories(shots);
    ASSERT_EQ(::mkfifo((shots / "shot-000010.png").c_str(), 0600), 0);
    const auto pictures = RunBounded(play + " --screenshot-dir " + shots.string() + " --screenshot-every 10");
    EXPECT_EQ(pictures.code, 0) << pictures.output;
    EXPECT_NE(pictures.output.find("shot-000010.png: not a regular file"), std::string::npos) << pictures.output;
    // Past the flag's look (a file swapped after it): reading never waits on the FIFO either.
    for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/zero")}) {
        std::string error;
        EXPECT_FALSE(app::Recording::Read(file, error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

// A recording or report that cannot be written whole (here past the file size limit, which a
// full disk gives the same way) leaves the old file as it was and no temporary file behind.
TEST(Replay, AFailedWriteKeepsTheOldRecording) {
    TempDir dir;
    const auto rec = dir.Path() / "r.rec";
    WriteText(rec, "an older recording");
    // A level's recording is some 14 KB, well past the limit. The store (some 20 KB) cannot be
    // saved under it either: that is reported on its own, and only the recording is looked at.
    const auto r =
        testing_support::RunCommand("bash -c \"trap '' XFSZ; ulimit -f 8; exec " + std::string(ERA_BINARY_DIR) +
                                    "/era-runner --headless --bot --seed 3 --levels 1 --data-dir " +
                                    (dir.Path() / "d").string() + " --record " + rec.string() + "\"");
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("cannot write the recording " + rec.string() + ": file too large"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("the old file is left as it was"), std::string::npos) << r.output;
    EXPECT_EQ(ReadText(rec), "an older recording");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
