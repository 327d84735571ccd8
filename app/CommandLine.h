#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    int64_t frames = -1;  // -1: until quit (headless without a limit runs the demo length)
    uint64_t seed = 1;
    std::string contentDir;
    std::string dataDir;
    std::string logLevel;    // empty: the game's own filter
    bool seedGiven = false;  // without --seed the random source is seeded from the clock
    bool bot = false;
    bool botPoor = false;  // --bot-play poor: the bot takes the worst panels
    bool botTour = false;  // --bot-tour: the bot also visits each feature screen of the menu once
    std::string reportFile;
    int scene = -1;  // level scene build index to play; -1: chosen at random
    int levels = 1;  // settled levels to play before stopping (with --bot)
    bool levelsGiven = false;
    bool help = false;
    int width = 720;
    int height = 1280;
    std::string fontFile;
    std::string screenshotDir;
    int screenshotEvery = 0;
    std::vector<int64_t> screenshotFrames;              // --screenshot-at
    static constexpr int kDefaultScreenshotEvery = 60;  // with --screenshot-dir alone
    bool debugOverlay = false;
    std::string renderer;  // "gl", "software"; empty: gl in a window, software headless
    // The desktop publisher SDK.
    bool adsOn = true;                // --ads on|off: the SDK's ad switch
    bool adFail = false;              // --ad-fail: videos end in the failure reply
    bool adNotReady = false;          // --ad-not-ready: no video ever loads
    double adSeconds = 3.0;           // --ad-seconds S: how long a video plays
    std::string channel = "desktop";  // --channel NAME
    bool javaSdk = false;             // --java-sdk: the SDK and the vibrator in Java, in a JVM
    // Record and replay.
    std::string recordFile;     // --record FILE: what the run needs to be played again exactly
    std::string replayFile;     // --replay FILE: plays a recording back and compares the reports
    bool checkContent = false;  // --check-content [DIR]: check the files and exit
    // Designer pictures (no game is played): --gallery FILE, --level-map N --out FILE.
    std::string galleryFile;
    int levelMap = -1;
    std::string outFile;
};

enum class FlagValue { None, Required, Optional };

// One flag of the command line. The one table of them gives the parser, the usage text and
// the README's flag table, so the three cannot drift apart.
struct Flag {
    const char* name;   // "--seed"
    const char* value;  // what follows it in the usage ("N", "on|off", "[DIR]"); empty: a switch
    FlagValue kind;
    const char* usage;   // the --help text; a '\n' starts an indented line
    const char* readme;  // the README's wording when it says more; empty: the usage text
    // Sets the options from the value (empty for a switch or an absent optional value); on a
    // bad value returns false with `error` naming the flag.
    bool (*apply)(AppOptions& options, const std::string& flag, const std::string& value, std::string& error);
};

std::span<const Flag> Flags();

// Parses the flags; on a bad flag returns nullopt and sets `error`.
[[nodiscard]] std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// The Markdown table of every flag, as the README carries it.
std::string ReadmeFlagTable();

}  // namespace app
