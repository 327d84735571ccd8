/*
 * Tests recording and replay both by running era-runner on files in a temporary folder and by
 * calling the app's comparison, command-line and file functions directly. Record saves a bot run
 * to a file; the tests then replay that file as it is, or edit its text or JSON first. The
 * replay's exit code gives the outcome: 0 for a match, 4 for a difference and 2 for a file it
 * cannot use. The direct tests start no child process and cover how a difference is dated, which
 * flags may be combined and which options a recording carries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Recording.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::RunEraRunner;
using testing_support::TempDir;

using testing_support::ReadText;

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps the text byte for byte, and the temporary stream closes at the end of the
    // statement, so the file is complete before a child process opens it. Truncation lets a loop
    // reuse one file name.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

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
    // The run is recorded on a copy, so that the note can be added without touching the project's
    // content.
    std::filesystem::copy(testing_support::ProjectContent(), content, std::filesystem::copy_options::recursive);
    Record(dir, "r.rec", "--content " + content.string());
    // An added note changes the folder but not the play, so the warning and the match are both
    // expected, with exit code 0.
    WriteText(content / "notes.txt", "a designer's note");
    const auto r = RunEraRunner("--headless --replay " + (dir.Path() / "r.rec").string() + " --content " + content.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the content folder differs from the recorded one"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("replay matches"), std::string::npos) << r.output;
}

TEST(Replay, FilesThatAreNoUsableRecordingAreRefusedWithTheReason) {
    TempDir dir;
    Record(dir, "r.rec");
    const std::string good = ReadText(dir.Path() / "r.rec");
    // Changes the first match in a copy of the good recording. A pattern that is not found gives
    // an empty string, which the check in the loop below rejects, so a case cannot pass by testing
    // some other text.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    // The patterns follow the recording's exact spacing, with a space in "version": 1 and none in
    // "phase":"moved", so a change of layout in the writer trips the check for empty text. The
    // last case puts a minus sign before the number, turning a count such as 600 into -600.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "is truncated"},
        {"other version", replace("\"version\": 1", "\"version\": 2"), "format version 2; this build reads version 1"},
        {"a report, not a replay", "{\"seed\": 1, \"levels\": []}", "is not a replay"},
        {"not JSON", "seed=3\n", "is not a replay"},
        {"a format that is no text", "{\"format\": \"era-runner replay\", \"format\": 84.0}", "is not a replay"},
        {"unknown touch phase", replace("\"phase\":\"moved\"", "\"phase\":\"wobbled\""), "unknown name \"wobbled\""},
        {"no frame times", replace("\"frameTimes\"", "\"frameTimez\""), "\"frameTimes\" is missing"},
        {"negative frame count", replace("\"frames\": ", "\"frames\": -"), "\"frames\" is below 0"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.name;
        WriteText(dir.Path() / "bad.rec", c.text);
        const auto r = RunEraRunner("--headless --replay " + (dir.Path() / "bad.rec").string());
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.name << ": " << r.output;
    }
    // A missing file shares exit code 2 with the unusable ones, so the message is what tells them
    // apart.
    const auto missing = RunEraRunner("--headless --replay " + (dir.Path() / "none.rec").string());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("cannot read the replay file"), std::string::npos) << missing.output;
}

// A window run's frames follow the wall clock; the recording keeps those times, so the headless
// replay steps through exactly the same frames.
TEST(WindowReplay, AWindowRecordingReplaysHeadless) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (test.sh runs this under xvfb-run)";
    TempDir dir;
    const auto rec = dir.Path() / "w.rec";
    const auto r = RunEraRunner("--bot --seed 4 --frames 600 --data-dir " + (dir.Path() / "d").string() +
                                " --record " + rec.string());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json doc = nlohmann::json::parse(ReadText(rec));
    // A display can be set and still give no window, and then the run says nothing about
    // wall-clock frames, so the test is skipped and not failed.
    if (!doc["window"].get<bool>()) GTEST_SKIP() << "the display refused a window";
    EXPECT_GT(doc["frameTimes"].size(), 1u) << "wall-clock frame times vary";
    const auto replay = RunEraRunner("--headless --replay " + rec.string());
    EXPECT_EQ(replay.code, 0) << replay.output;
    EXPECT_NE(replay.output.find("replay matches"), std::string::npos) << replay.output;
}

TEST(Recording, FirstDifferenceNamesTheEarliestFieldAndItsFrame) {
    // A small report with year changes at frames 100 and 300, the level's end at 800 and the run's
    // end at 900. A difference is dated by the frame of its own entry, else by the end of its
    // level, else by the end of the run, so each of these numbers can be told apart in the cases
    // below.
    const std::string base = R"({"seed":1,"frames":900,"wallMs":5,"levels":[{"level":1,"finishLevelFrame":800,
        "coinsPicked":4,"sounds":{"Coin":4},
        "yearChanges":[{"frame":100,"year":5},{"frame":300,"year":9}]}],"hints":[]})";
    struct Case {
        const char* name;
        std::string replayed;
        // Names of fields to leave out. "sounds" sits inside a level, so a name has to apply below
        // the top of the report as well.
        std::vector<std::string> uncompared;
        int64_t frame;  // -1: no difference
        const char* field;
    };
    // Replaces the first match in a copy of base. The pattern must occur there: replace throws
    // when find returns npos, so a mistyped pattern stops the test.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        return t.replace(t.find(from), from.size(), to);
    };
    // When the frame itself differs, the earlier one counts, so 300 against 280 gives 280. An
    // added entry is named as a whole and dated by its own frame, here 500. A changed wall time is
    // ignored even with nothing listed as uncompared. In the double edit, the coin count stands
    // before the year in the text, so the position found in base still fits.
    const Case cases[] = {
        {"same", base, {}, -1, ""},
        {"wall time only", with("\"wallMs\":5", "\"wallMs\":7"), {}, -1, ""},
        {"a later year", with("\"year\":9", "\"year\":8"), {}, 300, "levels[0].yearChanges[1].year"},
        {"a gate passed earlier", with("{\"frame\":300", "{\"frame\":280"), {}, 280, "levels[0].yearChanges[1].frame"},
        // The year change at 300 is earlier than the level's end, where the coin count belongs.
        {"earliest frame first", with("\"year\":9", "\"year\":8").replace(base.find("\"coinsPicked\":4"), 15, "\"coinsPicked\":3"),
         {}, 300, "levels[0].yearChanges[1].year"},
        {"a level-wide count", with("\"coinsPicked\":4", "\"coinsPicked\":3"), {}, 800, "levels[0].coinsPicked"},
        {"a change more", with("{\"frame\":300,\"year\":9}", "{\"frame\":300,\"year\":9},{\"frame\":500,\"year\":12}"), {},
         500, "levels[0].yearChanges[2]"},
        {"a run-wide list", with("\"hints\":[]", "\"hints\":[\"x\"]"), {}, 900, "hints[0]"},
        {"sounds not compared", with("{\"Coin\":4}", "{}"), {"sounds"}, -1, ""},
    };
    for (const Case& c : cases) {
        const auto diff = app::FirstDifference(base, c.replayed, c.uncompared);
        if (c.frame < 0) {
            EXPECT_FALSE(diff) << c.name << ": " << (diff ? diff->field : "");
            continue;
        }
        // The result is dereferenced next, so a difference that was not found has to end the test
        // here.
        ASSERT_TRUE(diff) << c.name;
        EXPECT_EQ(diff->frame, c.frame) << c.name;
        EXPECT_EQ(diff->field, c.field) << c.name;
    }
}

TEST(Recording, FlagsForRecordAndReplay) {
    std::string error;
    const auto o = app::ParseCommandLine({"--headless", "--bot", "--record", "r.rec"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->recordFile, "r.rec");
    EXPECT_EQ(app::ParseCommandLine({"--replay", "r.rec", "--headless"}, error)->replayFile, "r.rec");
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // The recording already supplies the seed and the bot, so giving either beside --replay must
    // be refused and not silently preferred.
    const Case bad[] = {
        {{"--record", "a", "--replay", "b"}, "cannot be used together"},
        {{"--replay", "a", "--bot"}, "takes the seed and the play flags from the recording"},
        {{"--replay", "a", "--seed", "3"}, "takes the seed"},
        {{"--record"}, "needs a value"},
    };
    for (const Case& c : bad) {
        // Cleared for each case, so that the message of an earlier one cannot satisfy the search
        // below.
        error.clear();
        EXPECT_FALSE(app::ParseCommandLine(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// Every flag that changes play goes into the file and back into the replay's options; the rest
// stays as the replay's command line has it.
TEST(Recording, ThePlayFlagsSurviveTheFile) {
    std::string error;
    // --report is among the arguments on purpose: it does not change play, so it has to be dropped
    // where the others are kept.
    const auto played = app::ParseCommandLine(
        {"--bot", "--bot-play", "poor", "--scene", "3", "--levels", "4", "--frames", "900", "--width", "540",
         "--height", "960", "--ads", "off", "--ad-fail", "--ad-not-ready", "--ad-seconds", "1.5", "--channel", "qa",
         "--report", "r.json"},
        error);
    ASSERT_TRUE(played) << error;
    // The flags go into a recording, out as text, back through the parser and then over the
    // options of a bare --headless command line.
    app::Recording rec;
    rec.reportJson = "{}";
    rec.flags = app::PlayFlagsOf(*played);
    EXPECT_TRUE(rec.flags.reportFile.empty()) << "not a play flag";
    const auto back = app::Recording::Parse(rec.ToText(), "r.rec", error);
    ASSERT_TRUE(back) << error;
    const app::AppOptions replay = app::WithPlayFlags(*app::ParseCommandLine({"--headless"}, error), back->flags);
    // The played options did not include --headless, so this shows that the merge keeps the
    // replay's own setting.
    EXPECT_TRUE(replay.headless);
    // These are compared with the parsed original and not with the argument text, so the check
    // holds whatever form the parser stores a value in.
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
    // Finds the first event at or after the press, so the key goes in front of it and the list
    // stays in frame order. With events at frames 100, 130 and 140 and a press at 135, at ends at
    // 2; if all events are earlier, it equals the size and the key is added at the end.
    size_t at = 0;
    while (at < events.size() && events[at]["frame"].get<int64_t>() < press) ++at;
    const nlohmann::json f5 = nlohmann::json::object({{"frame", press}, {"type", "key"}, {"key", "F5"}, {"down", true}});
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(at), f5);
    WriteText(dir.Path() / "f5.rec", rec.dump());
    const auto report = dir.Path() / "replayed.json";
    const auto r = RunEraRunner("--headless --replay " + (dir.Path() / "f5.rec").string() + " --report " + report.string());
    EXPECT_EQ(r.code, 4) << "the restart changes the run: " << r.output;
    // The report of the replayed run is read here, not the one inside the recording, which still
    // shows the level played without the restart.
    const nlohmann::json played = nlohmann::json::parse(ReadText(report));
    // The first level is taken by index below, so an empty list has to stop the test.
    ASSERT_GE(played["levels"].size(), 1u) << played.dump();
    const auto& cut = played["levels"][0];
    EXPECT_FALSE(cut.contains("finishLevelFrame")) << "the cut level is not settled";
    // The menu may also have been shown before the level, so just a showing at or after the press
    // counts as a return to it.
    bool menuAfterPress = false;
    for (const auto& shown : played["screens"])
        if (shown["name"] == "MenuUI" && shown["frame"].get<int64_t>() >= press) menuAfterPress = true;
    EXPECT_TRUE(menuAfterPress) << played["screens"].dump();
    // The restarted attempt is listed as a further level, and each entry must carry the number of
    // the one that was cut.
    for (const auto& level : played["levels"]) EXPECT_EQ(level["levelId"], cut["levelId"]) << "same level number";
}
