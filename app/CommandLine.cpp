// The command line: one table of flags (kFlags) gives the parser, the usage text and the
// README's flag table.
//   1. value checks shared by the flags (numbers, choices, input and output files)
//   2. kFlags, the table
//   3. checks across flags
//   4. UsageText, ReadmeFlagTable, ParseCommandLine
#include "app/CommandLine.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "app/Recording.h"
#include "app/SafeFiles.h"
#include "engine/core/Log.h"

namespace app {

namespace {

// Succeeds only when the whole text is one decimal number within [min, max], both ends included.
// On failure `out` may already hold a parsed number that was out of range, so a caller must not
// use it without checking the result; SetNumber parses into a local for this.
bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    const char* end = text.data() + text.size();
    // std::from_chars skips no blanks and takes no leading plus sign, does not depend on the
    // locale, and reports a number too large for 64 bits as an error instead of wrapping it.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // `ptr == end` refuses trailing characters: for "12x" parsing stops at the x, two characters
    // in, and the text fails although 12 was read. Empty text fails through `ec`.
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// Larger files are not fonts a game ships (the biggest CJK fonts are a few tens of megabytes).
constexpr int64_t kMaxFontBytes = 64 * 1024 * 1024;

// A file the game reads must be a readable regular file of a sane size: a folder, a device such
// as /dev/zero or a pipe would abort, exhaust memory or block when it is read. `kind` says what
// the file is ("a font") in the size message.
bool CheckInputFile(const std::string& flag, const std::string& path, int64_t maxBytes, const char* kind,
                    std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = flag + ": \"" + path + "\" does not exist";
        return false;
    }
    // This test has to come before the fopen below: opening a FIFO for reading blocks until
    // something opens it for writing. stat follows symbolic links, so a link to a regular file
    // passes.
    if (!S_ISREG(info.st_mode)) {
        error = flag + ": \"" + path + "\" is not a regular file (it is " + NotARegularFile(path) + ")";
        return false;
    }
    // An empty file is refused and one of exactly maxBytes is accepted. The message divides by
    // whole megabytes, so maxBytes should be a multiple of 1 MB to read right; the font limit
    // prints as 64 MB.
    if (info.st_size <= 0 || info.st_size > maxBytes) {
        error = flag + ": \"" + path + "\" is " + std::to_string(info.st_size) + " bytes; " + kind + " is 1 byte to " +
                std::to_string(maxBytes / (1024 * 1024)) + " MB";
        return false;
    }
    // stat succeeds on a file the user has no permission to read, so only opening it shows that it
    // can be read. The handle is closed at once; nothing of the content is looked at here.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = flag + ": \"" + path + "\" cannot be read";
        return false;
    }
    std::fclose(file);
    return true;
}

// A file the game writes at the end of a run is refused at the start when it could never be
// written: a FIFO would block the write, a device swallow it, a folder refuse it.
bool CheckOutputFile(const std::string& flag, const std::string& path, std::string& error) {
    // An empty answer from NotARegularFile lets the path through; any other text names what is in
    // the way and goes into the message.
    if (const std::string kind = NotARegularFile(path); !kind.empty()) {
        error =
            flag + ": \"" + path + "\" is not a regular file (it is " + kind + "); the game writes only regular files";
        return false;
    }
    // Made absolute first because a bare name such as "report.json" has an empty parent path,
    // which would fail the folder test below; made absolute, its parent is the current folder.
    const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
    // With an error_code is_directory does not throw, so a parent that cannot be examined is
    // reported like one that is missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec)) {
        error = flag + ": the folder \"" + parent.string() + "\" of \"" + path + "\" does not exist";
        return false;
    }
    return true;
}

// A whole number within [min, max] into `out`, or the flag's own wording of what it expects.
template <class Int>
bool SetNumber(const std::string& flag, const std::string& v, int64_t min, int64_t max, const char* expected, Int& out,
               std::string& error) {
    // The range is checked in 64 bits before the cast to the field's own type, so a huge number is
    // refused and not wrapped into a small valid one. This holds as long as the caller's min and
    // max fit in Int. `out` keeps its old value on failure.
    int64_t n = 0;
    if (!ParseNumber(v, min, max, n)) {
        error = flag + ": expected " + expected + ", found \"" + v + "\"";
        return false;
    }
    out = static_cast<Int>(n);
    return true;
}

// For a flag with exactly two words as values. `isA` becomes true for `a` and false for `b`, and
// stays as it was on any other text; the comparison is exact, so "On" is not "on".
bool SetChoice(const std::string& flag, const std::string& v, const char* a, const char* b, bool& isA,
               std::string& error) {
    if (v != a && v != b) {
        error = flag + ": expected " + a + " or " + b + ", found \"" + v + "\"";
        return false;
    }
    isA = v == a;
    return true;
}

// The flags, in the order the usage text and the README list them. `usage` is the --help
// text (lines after the first are indented under it); `readme` the README's wording of the
// same flag when it says more than the usage does.
const Flag kFlags[] = {
    {"--headless", "", FlagValue::None, "no window and no audio device; frames of exactly 1/60 s",
     "no window and no audio device; every frame is exactly 1/60 s",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--bot", "", FlagValue::None, "a built-in player steers through the real input path",
     "a built-in player plays the whole loop through the real input path: taps on the screens' buttons (menu, "
     "upgrades, start bonus, settlement, gift) and touch drags in the level",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.bot = true;
         return true;
     }},
    {"--bot-play", "good|poor", FlagValue::Required,
     "good (default) or poor: the bot takes the best or the worst panels",
     "`good` (default) or `poor`: the bot takes the best or the worst panel of each gate pair (to compare runs)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         bool good = true;
         if (!SetChoice(f, v, "good", "poor", good, e)) return false;
         // The flag's first word is the good one while the option stores the opposite: "poor"
         // gives good = false and so botPoor = true.
         o.botPoor = !good;
         return true;
     }},
    {"--bot-tour", "", FlagValue::None, "the bot (implied) first visits each feature screen of the menu once",
     "implies `--bot`; on the menu the bot first opens each feature screen once (sign-in when due; shop: buys a "
     "coin skin it can pay for, else takes the free skin by video, and switches it on; roulette: the free spin; the "
     "age tip; settings: toggle a switch and back, then the share screen), opens the boxes after settlements, gives "
     "up on a screen that does not open after a short wait, closes any other pop-up by its close button, then plays "
     "the levels (pausing the first once and resuming it)",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         // Setting `bot` as well means the later checks that look at `bot` cover the tour too:
         // CheckCombinations refuses --bot-tour with --replay through that field.
         o.bot = o.botTour = true;
         return true;
     }},
    {"--levels", "N", FlagValue::Required, "stop after N played levels (default 1)",
     "stop after N settlements (the bot's runs stop after 1 without it)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // Records that the flag was present, which the number alone cannot tell: "--levels 1"
         // equals the default. It is set before the number is checked, which does no harm, since
         // on a false return ParseCommandLine drops the options altogether.
         o.levelsGiven = true;
         return SetNumber(f, v, 1, 1'000'000, "a whole number 1 or more", o.levels, e);
     }},
    {"--frames", "N", FlagValue::Required, "stop after N frames", "",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // 0 is a valid count, so CheckCombinations takes any value of 0 or more as "given". A
         // negative count such as -5 reaches this check as a value, because it starts with one
         // dash only, and the minimum of 0 refuses it.
         return SetNumber(f, v, 0, int64_t{1} << 40, "a whole number of frames", o.frames, e);
     }},
    {"--seed", "N", FlagValue::Required, "seed of the game's random source (default: from the clock)",
     "seed of the game's random source (default: from the clock); with `--bot` a headless run is reproducible",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // A separate mark is needed because every number from 0 up is a valid seed, so no value
         // of `seed` is left over that this parser could reserve for "not given".
         o.seedGiven = true;
         return SetNumber(f, v, 0, INT64_MAX, "a whole number 0 or more", o.seed, e);
     }},
    {"--scene", "N", FlagValue::Required, "the level scene (build index) to play; random otherwise",
     "every level is this level scene (build index); drawn at random otherwise",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // The minimum of 1 keeps a given scene above 0, which is what CheckCombinations tests to
         // see whether the flag was used.
         return SetNumber(f, v, 1, 1'000'000, "a whole number 1 or more", o.scene, e);
     }},
    {"--content", "DIR", FlagValue::Required, "the content folder (default: the project's content/)",
     "the content folder (default: this checkout's `content/`)",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.contentDir = v;
         return true;
     }},
    {"--data-dir", "DIR", FlagValue::Required,
     "where the player's saved data lives\n(default: $XDG_DATA_HOME/era-runner or ~/.local/share/era-runner)",
     "where saved progress lives (default `$XDG_DATA_HOME/era-runner` or `~/.local/share/era-runner`); one game at a "
     "time: while a game holds the folder, a second one exits 2 when the folder was named, and plays in memory "
     "(nothing saved) on the default one",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.dataDir = v;
         return true;
     }},
    {"--report", "FILE", FlagValue::Required, "write a JSON report of the run",
     "write a JSON report of the run (field names in `docs/architecture.md`)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         o.reportFile = v;
         return CheckOutputFile(f, v, e);
     }},
    {"--screenshot-dir", "DIR", FlagValue::Required,
     "write a PNG picture every N frames into DIR (headless too;\nevery 60 frames when --screenshot-every is not given)",
     "write a PNG picture every N frames into DIR (headless runs too; every 60 frames when only the folder is given)",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.screenshotDir = v;
         return true;
     }},
    {"--screenshot-every", "N", FlagValue::Required, "the N of --screenshot-dir", "",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         return SetNumber(f, v, 1, 1'000'000, "a whole number 1 or more", o.screenshotEvery, e);
     }},
    {"--screenshot-at", "F[,F...]", FlagValue::Required, "write the pictures of these frames into --screenshot-dir",
     "write the pictures of these frames (counted from 1) into `--screenshot-dir`, beside or instead of every N",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // Walks the list piece by piece. With "60,120" the first piece is [0, 2), then start is
         // 3; no further comma is found, the piece runs to 6, start becomes 7 and the loop ends.
         size_t start = 0;
         // `<=` and not `<`, so that a trailing comma is caught: for "60," start reaches 3, the
         // size of the text, and the empty piece there is refused as a number.
         while (start <= v.size()) {
             // find returns npos for the last piece; std::min turns that into the end of the text,
             // which keeps `comma + 1` from wrapping round to 0 and restarting the walk.
             const size_t comma = std::min(v.find(',', start), v.size());
             int64_t frame = 0;
             if (!SetNumber(f, v.substr(start, comma - start), 1, INT64_MAX, "frame numbers 1 or more, by commas",
                            frame, e))
                 return false;
             // Appends, so a repeated --screenshot-at adds to the list where most flags with a
             // value overwrite the earlier one. The frames stay in the order given, duplicates
             // included.
             o.screenshotFrames.push_back(frame);
             start = comma + 1;
         }
         return true;
     }},
    {"--width", "W", FlagValue::Required, "the picture width in pixels (default 720)",
     "picture width (default 720, portrait)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         return SetNumber(f, v, 1, 8192, "a whole number from 1 to 8192", o.width, e);
     }},
    {"--height", "H", FlagValue::Required, "the picture height in pixels (default 1280)",
     "picture height (default 1280)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         return SetNumber(f, v, 1, 8192, "a whole number from 1 to 8192", o.height, e);
     }},
    {"--font", "FILE", FlagValue::Required, "the font for text (default: a CJK font found on the system)",
     "font for text (default: WenQuanYi Micro Hei, found on the system)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         o.fontFile = v;
         return CheckInputFile(f, v, kMaxFontBytes, "a font", e);
     }},
    {"--renderer", "gl|software", FlagValue::Required,
     "who draws: OpenGL ES 3 or the software rasteriser (default: gl in\na window, software headless)",
     "who draws: `gl` (OpenGL ES 3; through EGL headless, Mesa's llvmpipe without a GPU) or `software` (the CPU "
     "rasteriser) for the window, screenshots, `--gallery` and `--level-map`; default `gl` in a window, `software` "
     "headless; when no GL context can be made the software one draws, with a log line",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         if (v != "gl" && v != "software") {
             e = f + ": expected gl or software, found \"" + v + "\"";
             return false;
         }
         o.renderer = v;
         return true;
     }},
    {"--debug-overlay", "", FlagValue::None, "show the frame rate, who draws and the year in a corner (F3 toggles it)",
     "frame rate, the executor drawing (software or gl) with its draw calls and uploads, and the year in a corner "
     "(F3 toggles it in the window)",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.debugOverlay = true;
         return true;
     }},
    {"--check-content", "[DIR]", FlagValue::Optional,
     "check every file of a content folder (default: --content or the\nproject's content/), print every error, exit "
     "3 if there is any",
     "check every file of a content folder (default: `--content` or `content/`), each screen template against what "
     "its screen binds, print the notes and every error, exit 3 if any error",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.checkContent = true;
         // The same field --content sets: flags apply from left to right, so the later of the two
         // wins. Without a folder the value is empty and the field is left alone.
         if (!v.empty()) o.contentDir = v;
         return true;
     }},
    {"--log-level", "error|warning|info", FlagValue::Required,
     "show log records up to this level, overriding the game's own filter",
     "`error`, `warning` or `info`; outranks the game's own log filter",
     [](AppOptions& o, const std::string&, const std::string& v, std::string& e) {
         // Parsed only to check the word; the level is dropped and the text itself is stored.
         engine::LogLevel level;
         if (!engine::ParseLogLevel(v, level)) {
             e = "--log-level: expected error, warning or info, found \"" + v + "\"";
             return false;
         }
         o.logLevel = v;
         return true;
     }},
    {"--help", "", FlagValue::None, "this text (also -h)", "",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         // Only sets a mark and does not stop the parsing, so a mistake in another flag on the
         // same line still makes ParseCommandLine fail.
         o.help = true;
         return true;
     }},
    {"--ads", "on|off", FlagValue::Required, "the desktop publisher SDK's ad switch (default on)",
     "the desktop publisher SDK's ad switch (default `on`); with `off` nothing is shown and a video request ends as "
     "a failure",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         return SetChoice(f, v, "on", "off", o.adsOn, e);
     }},
    {"--ad-fail", "", FlagValue::None, "rewarded videos end in the SDK's failure reply",
     "rewarded videos play and then end in the SDK's failure reply",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.adFail = true;
         return true;
     }},
    {"--ad-not-ready", "", FlagValue::None, "no rewarded video ever loads",
     "no rewarded video ever loads (every request is \"not loaded\")",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.adNotReady = true;
         return true;
     }},
    {"--ad-seconds", "S", FlagValue::Required, "how long a rewarded video plays, in game seconds (default 3)", "",
     [](AppOptions& o, const std::string&, const std::string& v, std::string& e) {
         double seconds = 0.0;
         const char* end = v.data() + v.size();
         auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
         // The range is written as a negated "inside" test because from_chars also reads "nan":
         // each comparison with it is false, so the negation refuses it, where "seconds <= 0.0 ||
         // seconds > 600.0" would let it pass. An infinite value fails the upper bound.
         if (ec != std::errc() || ptr != end || !(seconds > 0.0 && seconds <= 600.0)) {
             e = "--ad-seconds: expected a number of seconds above 0 and at most 600, found \"" + v + "\"";
             return false;
         }
         o.adSeconds = seconds;
         return true;
     }},
    {"--channel", "NAME", FlagValue::Required, "the channel name the SDK reports (default desktop)",
     "the channel name the SDK reports (default `desktop`)",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.channel = v;
         return true;
     }},
    {"--java-sdk", "", FlagValue::None,
     "the publisher SDK and the vibration plug-in are the project's Java classes in an embedded JVM\n"
     "(same behaviour as the built-in ones; exits 2 when no JVM starts)",
     "the publisher SDK and the vibration plug-in are the project's own Java classes (`android/java`) in an "
     "embedded JVM, behaving as the built-in ones do; exits 2 with the reason when no JVM starts",
     [](AppOptions& o, const std::string&, const std::string&, std::string&) {
         o.javaSdk = true;
         return true;
     }},
    {"--record", "FILE", FlagValue::Required,
     "record the run (seed, play flags, player data, input, frame times, report)",
     "record the run so it can be played again exactly (see below)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         o.recordFile = v;
         // Checked while parsing, so a path that cannot be written is refused before the run and
         // not after it, when the recording would be lost.
         return CheckOutputFile(f, v, e);
     }},
    {"--replay", "FILE", FlagValue::Required,
     "play a recording back with its own flags and compare the reports:\n\"replay matches\" (exit 0) or the first "
     "difference (exit 4)",
     "play a recording back and compare its report: \"replay matches\" (exit 0) or the first difference (exit 4)",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         o.replayFile = v;
         return CheckInputFile(f, v, Recording::kMaxBytes, "a recording", e);
     }},
    {"--gallery", "FILE", FlagValue::Required, "draw the ten era models with the years they start at into a PNG file",
     "draw the ten era models side by side with the years they start at into a PNG file, then exit",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.galleryFile = v;
         return true;
     }},
    {"--level-map", "N", FlagValue::Required, "draw level scene N from above, start to run-out end, into --out FILE",
     "draw level scene N from above (road, gates, pickups, enemies, walls, run-out) on one tall picture into "
     "`--out FILE.png`, then exit",
     [](AppOptions& o, const std::string& f, const std::string& v, std::string& e) {
         // Starting at 1 leaves 0 and below to mean "no map", which is how CheckCombinations pairs
         // this flag with --out.
         return SetNumber(f, v, 1, 1'000'000, "a level scene number 1 or more", o.levelMap, e);
     }},
    {"--out", "FILE", FlagValue::Required, "the picture --level-map draws", "",
     [](AppOptions& o, const std::string&, const std::string& v, std::string&) {
         o.outFile = v;
         return true;
     }},
};

// Looks a flag up by its exact name; there are no abbreviations and no "--flag=value" form.
// Returns null when the name is unknown. The pointer goes into the static table, so it stays
// valid.
const Flag* FindFlag(const std::string& name) {
    // The conditional makes a new string in both cases, and binding it to a const reference keeps
    // it alive until the function returns. "-h" has no entry in kFlags, so this is the one place
    // that knows it.
    const std::string& canonical = name == "-h" ? std::string("--help") : name;
    for (const Flag& flag : kFlags)
        if (canonical == flag.name) return &flag;
    return nullptr;
}

// The flag with its value as the usage text and the README show it: "--levels N", or just
// "--headless" when it takes none.
std::string Synopsis(const Flag& flag) {
    std::string s = flag.name;
    // Tests the first character, so a flag without a value must have "" in the table and not a
    // null pointer.
    if (*flag.value) s += std::string(" ") + flag.value;
    return s;
}

// The checks that need more than one flag.
bool CheckCombinations(AppOptions& o, std::string& error) {
    // These checks run once the whole line is parsed, so the order of the flags does not matter.
    // The first conflict found is the one reported.
    if (!o.recordFile.empty() && !o.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    // A recording longer than a replay reads would be written for nothing.
    if (!o.recordFile.empty() && !Recording::FramesFit(o.frames, error)) return false;
    // The recording supplies these settings, so a second source for them is refused instead of one
    // silently winning. Each flag is recognised by its own mark: `bot` and `seedGiven` as
    // booleans, a scene above 0, a frame count of 0 or more.
    if (!o.replayFile.empty() && (o.bot || o.seedGiven || o.scene > 0 || o.frames >= 0)) {
        error =
            "--replay takes the seed and the play flags from the recording; leave out --bot, --seed, --scene "
            "and --frames";
        return false;
    }
    if (o.levelMap > 0 && o.outFile.empty()) {
        error = "--level-map needs --out FILE";
        return false;
    }
    // The mirror of the check above: --out names the picture of --level-map and nothing else, so
    // alone it would have no effect.
    if (!o.outFile.empty() && o.levelMap <= 0) {
        error = "--out needs --level-map N";
        return false;
    }
    if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
        error = "--screenshot-every needs --screenshot-dir";
        return false;
    }
    // With a folder the listed frames are enough on their own: the default interval below is
    // filled in only when neither a list nor an interval was given, so asking for frame 60 does
    // not bring a series of other pictures.
    if (!o.screenshotFrames.empty() && o.screenshotDir.empty()) {
        error = "--screenshot-at needs --screenshot-dir";
        return false;
    }
    // A folder alone: a picture a second, enough to follow a run without filling the disk.
    if (!o.screenshotDir.empty() && o.screenshotEvery <= 0 && o.screenshotFrames.empty())
        o.screenshotEvery = AppOptions::kDefaultScreenshotEvery;
    return true;
}

}  // namespace

// A view of the static table, not a copy; it stays valid for the whole run.
std::span<const Flag> Flags() { return kFlags; }

// Builds the text in two passes over kFlags: first the bracketed synopsis, wrapped at kWidth, then
// one entry per flag with its help text in a column of its own.
std::string UsageText() {
    constexpr size_t kWidth = 100;
    const std::string lead = "usage: era-runner ";
    std::string text = lead;
    // The width of the line being built. The lead is 18 characters, so after "[--headless]" (12)
    // it is 30, and after a space and "[--bot]" (7) it is 38.
    size_t column = lead.size();
    for (const Flag& flag : kFlags) {
        // The order of the table matters here: the loop stops at --gallery, so a flag placed after
        // it is missing from the synopsis and appears only in the list below. The string_view
        // makes this a comparison of text and not of pointers.
        if (std::string_view(flag.name) == "--gallery") break;  // the designer pictures have their own line
        const std::string item = "[" + Synopsis(flag) + "]";
        // The 1 is the space before the item, and a line of exactly 100 characters still fits. The
        // first test keeps an item too wide for any line from leaving an empty line before it.
        if (column > lead.size() && column + 1 + item.size() > kWidth) {
            text += "\n" + std::string(lead.size(), ' ');
            column = lead.size();
        } else if (column > lead.size()) {
            text += ' ';
            ++column;
        }
        text += item;
        column += item.size();
    }
    text += "\n       era-runner --gallery FILE.png | --level-map N --out FILE.png  [--content DIR] [--font FILE]\n";
    constexpr size_t kHelpColumn = 21;
    for (const Flag& flag : kFlags) {
        const std::string head = "  " + Synopsis(flag);
        std::string_view help = flag.usage;
        text += head;
        // At least one space must part the flag from its help. "  --headless" is 12 characters and
        // gets 9 spaces; "  --screenshot-dir DIR" is 22, so its help starts on the next line at
        // the same column.
        if (head.size() + 1 > kHelpColumn) {
            text += "\n" + std::string(kHelpColumn, ' ');
        } else {
            text += std::string(kHelpColumn - head.size(), ' ');
        }
        // Writes each part of the help that ends in a line break and indents what follows it. The
        // text after the last break, or the whole help when it has none, is left for the line
        // after the loop.
        for (size_t cut; (cut = help.find('\n')) != std::string_view::npos; help.remove_prefix(cut + 1))
            text += std::string(help.substr(0, cut)) + "\n" + std::string(kHelpColumn, ' ');
        text += std::string(help) + "\n";
    }
    return text;
}

// Makes a Markdown table with one row per flag, in the order of kFlags, the flags left out of the
// synopsis included.
std::string ReadmeFlagTable() {
    std::string table = "| Flag | Meaning |\n|---|---|\n";
    for (const Flag& flag : kFlags) {
        std::string synopsis = Synopsis(flag);
        std::string escaped;
        // A bar ends a table cell in Markdown even inside backticks, so "good|poor" is written as
        // "good\|poor". Only the flag's cell is escaped: a `readme` or `usage` text in kFlags must
        // not contain a bar.
        for (char c : synopsis) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
        // An empty `readme` falls back to the usage text. That text may have line breaks meant for
        // the terminal, which would end the table row, so the loop below turns them into spaces.
        std::string meaning = *flag.readme ? flag.readme : flag.usage;
        for (char& c : meaning)
            if (c == '\n') c = ' ';
        table += "| `" + escaped + "` | " + meaning + " |\n";
    }
    return table;
}

// Reads the arguments from left to right and stops at the first mistake, with `error` saying what
// it was. `args` must not include the program's name, since each entry not taken as a value is
// looked up as a flag.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* flag = FindFlag(a);
        if (!flag) {
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
        std::string value;
        // rfind with position 0 tests only the start of the argument. In "--frames --bot" the
        // second word is a flag, so --frames lacks its value; "-5" has a single dash and counts as
        // a value.
        const bool nextIsValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        // A flag of kind None never takes the next word, so in "--headless 5" the 5 is looked up
        // as a flag on the next round and refused as unknown.
        if (flag->kind == FlagValue::Required || (flag->kind == FlagValue::Optional && nextIsValue)) {
            // Only a required value can be missing here: an optional one enters this branch just
            // when the next word is a value.
            if (!nextIsValue) {
                error = "the flag " + a + " needs a value";
                return std::nullopt;
            }
            // Refused for optional values too, so an empty `value` in `apply` means that none was
            // given; --check-content relies on that.
            if (args[i + 1].empty()) {
                error = "the flag " + a + " needs a value, found an empty one";
                return std::nullopt;
            }
            // Moves past the value, so that the loop does not look it up as a flag.
            value = args[++i];
        }
        // Passes the name from the table and not the typed one, so messages built from it show the
        // full flag even for a short form.
        if (!flag->apply(o, flag->name, value, error)) return std::nullopt;
    }
    if (!CheckCombinations(o, error)) return std::nullopt;
    return o;
}

}  // namespace app
