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

bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// The desktop publisher SDK's flags.
template <class Value>
bool ParseSdkFlag(const std::string& a, Value& value, AppOptions& o, std::string& error) {
    std::string v;
    if (a == "--ad-fail") {
        o.adFail = true;
    } else if (a == "--ad-not-ready") {
        o.adNotReady = true;
    } else if (a == "--ads") {
        if (!value(v)) return false;
        if (v != "on" && v != "off") {
            error = "--ads: expected on or off, found \"" + v + "\"";
            return false;
        }
        o.adsOn = v == "on";
    } else if (a == "--ad-seconds") {
        if (!value(v)) return false;
        double seconds = 0.0;
        const char* end = v.data() + v.size();
        auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
        if (ec != std::errc() || ptr != end || !(seconds > 0.0 && seconds <= 600.0)) {
            error = "--ad-seconds: expected a number of seconds above 0 and at most 600, found \"" + v + "\"";
            return false;
        }
        o.adSeconds = seconds;
    } else if (a == "--channel") {
        if (!value(o.channel)) return false;
    }
    return true;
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
    if (!S_ISREG(info.st_mode)) {
        error = flag + ": \"" + path + "\" is not a regular file (it is " + NotARegularFile(path) + ")";
        return false;
    }
    if (info.st_size <= 0 || info.st_size > maxBytes) {
        error = flag + ": \"" + path + "\" is " + std::to_string(info.st_size) + " bytes; " + kind + " is 1 byte to " +
                std::to_string(maxBytes / (1024 * 1024)) + " MB";
        return false;
    }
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
    if (const std::string kind = NotARegularFile(path); !kind.empty()) {
        error = flag + ": \"" + path + "\" is not a regular file (it is " + kind + "); the game writes only regular files";
        return false;
    }
    const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec)) {
        error = flag + ": the folder \"" + parent.string() + "\" of \"" + path + "\" does not exist";
        return false;
    }
    return true;
}

}  // namespace

std::string UsageText() {
    return "usage: era-runner [--headless] [--bot] [--bot-play good|poor] [--bot-tour] [--levels N] [--frames N] [--seed N] [--scene N]\n"
           "                  [--content DIR] [--data-dir DIR] [--report FILE]\n"
           "                  [--screenshot-dir DIR --screenshot-every N] [--width W] [--height H]\n"
           "                  [--font FILE] [--debug-overlay] [--check-content [DIR]]\n"
           "                  [--log-level error|warning|info] [--help]\n"
           "                  [--ads on|off] [--ad-fail] [--ad-not-ready] [--ad-seconds S] [--channel NAME]\n"
           "                  [--record FILE] [--replay FILE]\n"
           "       era-runner --gallery FILE.png | --level-map N --out FILE.png  [--content DIR] [--font FILE]\n"
           "  --headless         no window and no audio device; frames of exactly 1/60 s\n"
           "  --bot              a built-in player steers through the real input path\n"
           "  --bot-play STYLE   good (default) or poor: the bot takes the best or the worst panels\n"
           "  --bot-tour         the bot (implied) first visits each feature screen of the menu once\n"
           "  --levels N         stop after N played levels (default 1)\n"
           "  --frames N         stop after N frames\n"
           "  --seed N           seed of the game's random source (default: from the clock)\n"
           "  --scene N          the level scene (build index) to play; random otherwise\n"
           "  --report FILE      write a JSON report of the run\n"
           "  --content DIR      the content folder (default: the project's content/)\n"
           "  --data-dir DIR     where the player's saved data lives\n"
           "                     (default: $XDG_DATA_HOME/era-runner or ~/.local/share/era-runner)\n"
           "  --log-level LEVEL  show log records up to LEVEL, overriding the game's own filter\n"
           "  --screenshot-dir DIR, --screenshot-every N\n"
           "                     write a PNG picture every N frames into DIR (headless too;\n"
           "                     every 60 frames when N is not given)\n"
           "  --width W, --height H  the picture size in pixels (default 720 x 1280)\n"
           "  --font FILE        the font for text (default: a CJK font found on the system)\n"
           "  --debug-overlay    show the frame rate and the year in a corner (F3 toggles it)\n"
           "  --ads on|off       the desktop publisher SDK's ad switch (default on)\n"
           "  --ad-fail          rewarded videos end in the SDK's failure reply\n"
           "  --ad-not-ready     no rewarded video ever loads\n"
           "  --ad-seconds S     how long a rewarded video plays, in game seconds (default 3)\n"
           "  --channel NAME     the channel name the SDK reports (default desktop)\n"
           "  --record FILE      record the run (seed, play flags, player data, input, frame times, report)\n"
           "  --replay FILE      play a recording back with its own flags and compare the reports:\n"
           "                     \"replay matches\" (exit 0) or the first difference (exit 4)\n"
           "  --check-content [DIR]  check every file of a content folder (default: --content or the\n"
           "                     project's content/), print every error, exit 3 if there is any\n"
           "  --gallery FILE     draw the ten era models with the years they start at into a PNG file\n"
           "  --level-map N --out FILE\n"
           "                     draw level scene N from above, start to run-out end, into a PNG file\n";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "the flag " + a + " needs a value";
                return false;
            }
            if (args[i + 1].empty()) {
                error = "the flag " + a + " needs a value, found an empty one";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, 0, int64_t{1} << 40, o.frames)) {
                error = "--frames: expected a whole number of frames, found \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            int64_t seed = 0;
            if (!ParseNumber(v, 0, INT64_MAX, seed)) {
                error = "--seed: expected a whole number 0 or more, found \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(seed);
            o.seedGiven = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-tour") {
            o.bot = true;
            o.botTour = true;
        } else if (a == "--bot-play") {
            if (!value(v)) return std::nullopt;
            if (v != "good" && v != "poor") {
                error = "--bot-play: expected good or poor, found \"" + v + "\"";
                return std::nullopt;
            }
            o.botPoor = v == "poor";
        } else if (a == "--report") {
            if (!value(o.reportFile) || !CheckOutputFile(a, o.reportFile, error)) return std::nullopt;
        } else if (a == "--debug-overlay") {
            o.debugOverlay = true;
        } else if (a == "--font") {
            if (!value(o.fontFile) || !CheckInputFile(a, o.fontFile, kMaxFontBytes, "a font", error)) return std::nullopt;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return std::nullopt;
        } else if (a == "--width" || a == "--height" || a == "--screenshot-every") {
            if (!value(v)) return std::nullopt;
            int64_t n = 0;
            if (!ParseNumber(v, 1, 8192, n) && !(a == "--screenshot-every" && ParseNumber(v, 1, 1'000'000, n))) {
                error = a + ": expected a whole number " + (a == "--screenshot-every" ? "1 or more" : "from 1 to 8192") +
                        ", found \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--width" ? o.width : a == "--height" ? o.height : o.screenshotEvery) = static_cast<int>(n);
        } else if (a == "--scene" || a == "--levels") {
            if (!value(v)) return std::nullopt;
            int64_t n = 0;
            if (!ParseNumber(v, 1, 1'000'000, n)) {
                error = a + ": expected a whole number 1 or more, found \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--scene" ? o.scene : o.levels) = static_cast<int>(n);
            if (a == "--levels") o.levelsGiven = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder is optional: the content folder otherwise.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 && !value(o.contentDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--log-level") {
            if (!value(o.logLevel)) return std::nullopt;
            engine::LogLevel level;
            if (!engine::ParseLogLevel(o.logLevel, level)) {
                error = "--log-level: expected error, warning or info, found \"" + o.logLevel + "\"";
                return std::nullopt;
            }
        } else if (a == "--gallery") {
            if (!value(o.galleryFile)) return std::nullopt;
        } else if (a == "--out") {
            if (!value(o.outFile)) return std::nullopt;
        } else if (a == "--level-map") {
            if (!value(v)) return std::nullopt;
            int64_t n = 0;
            if (!ParseNumber(v, 1, 1'000'000, n)) {
                error = "--level-map: expected a level scene number 1 or more, found \"" + v + "\"";
                return std::nullopt;
            }
            o.levelMap = static_cast<int>(n);
        } else if (a == "--ads" || a == "--ad-fail" || a == "--ad-not-ready" || a == "--ad-seconds" ||
                   a == "--channel") {
            if (!ParseSdkFlag(a, value, o, error)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.recordFile) || !CheckOutputFile(a, o.recordFile, error)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replayFile) ||
                !CheckInputFile(a, o.replayFile, Recording::kMaxBytes, "a recording", error))
                return std::nullopt;
        } else {
            error = "unknown flag \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (!o.recordFile.empty() && !o.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    // A recording longer than a replay reads would be written for nothing.
    if (!o.recordFile.empty() && !Recording::FramesFit(o.frames, error)) return std::nullopt;
    if (!o.replayFile.empty() && (o.bot || o.seedGiven || o.scene > 0 || o.frames >= 0)) {
        error = "--replay takes the seed and the play flags from the recording; leave out --bot, --seed, --scene "
                "and --frames";
        return std::nullopt;
    }
    if (o.levelMap > 0 && o.outFile.empty()) {
        error = "--level-map needs --out FILE";
        return std::nullopt;
    }
    if (!o.outFile.empty() && o.levelMap <= 0) {
        error = "--out needs --level-map N";
        return std::nullopt;
    }
    if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
        error = "--screenshot-every needs --screenshot-dir";
        return std::nullopt;
    }
    // A folder alone: a picture a second, enough to follow a run without filling the disk.
    if (!o.screenshotDir.empty() && o.screenshotEvery <= 0) o.screenshotEvery = AppOptions::kDefaultScreenshotEvery;
    return o;
}

}  // namespace app
