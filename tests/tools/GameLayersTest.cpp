// The direction inside game/ (docs/game-layers.md): a file includes headers of its own
// subsystem and of lower layers only. The check reads every .h and .cpp under game/ and names
// each include against the direction by file and line, with the rule it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

struct Subsystem {
    std::string_view folder;  // below game/
    int layer;                // 0 at the bottom
};

// Bottom to top; subsystems on one layer do not include each other. The longer folder comes
// first where one holds the other (core/extend inside core).
constexpr std::array kSubsystems{
    Subsystem{"core/extend", 0}, Subsystem{"core", 1},    Subsystem{"config", 2},  Subsystem{"feedback", 2},
    Subsystem{"platform", 2},    Subsystem{"skins", 3},   Subsystem{"weapons", 4}, Subsystem{"gameplay", 5},
    Subsystem{"flow", 6},        Subsystem{"rewards", 7}, Subsystem{"ui", 8},
};

// The composition root and the shared helpers' implementation may include any subsystem.
constexpr std::array<std::string_view, 2> kMayIncludeAll{"core/Main.cpp", "core/CommonFunction.cpp"};

// `relative` is a path below game/, with '/' separators.
std::optional<Subsystem> SubsystemOf(std::string_view relative) {
    for (const Subsystem& s : kSubsystems)
        if (relative.size() > s.folder.size() && relative.starts_with(s.folder) && relative[s.folder.size()] == '/')
            return s;
    return std::nullopt;
}

std::string Describe(const Subsystem& s) { return std::string(s.folder) + " (layer " + std::to_string(s.layer) + ")"; }

// The rule one include breaks, or nothing when it follows the direction.
std::optional<std::string> BrokenRule(std::string_view file, const Subsystem& from, std::string_view included) {
    if (included.starts_with("engine/")) return std::nullopt;
    if (!included.starts_with("game/"))
        return "game code includes only engine/ and game/ headers (and system headers in <>)";
    const std::string_view target = included.substr(5);
    const std::optional<Subsystem> to = SubsystemOf(target);
    if (!to) return "\"" + std::string(included) + "\" is in no subsystem of the direction";
    if (std::ranges::find(kMayIncludeAll, file) != kMayIncludeAll.end()) return std::nullopt;
    if (to->folder == from.folder || to->layer < from.layer) return std::nullopt;
    if (from.layer == 0) return "the library in core/extend includes nothing of the game";
    if (to->layer == from.layer)
        return Describe(from) + " includes " + Describe(*to) + ": subsystems on one layer do not include each other";
    return Describe(from) + " includes " + Describe(*to) + ": a file includes its own subsystem and lower layers only";
}

// "game/<file>:<line>: <include line> -- <rule>" for every include against the direction.
std::vector<std::string> CheckGameIncludes(const fs::path& gameRoot) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(gameRoot)) {
        const fs::path& p = entry.path();
        if (entry.is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp")) files.push_back(p);
    }
    std::ranges::sort(files);
    for (const fs::path& path : files) {
        const std::string file = path.lexically_relative(gameRoot).generic_string();
        const std::optional<Subsystem> from = SubsystemOf(file);
        if (!from) {
            found.push_back("game/" + file + ": in no subsystem of the direction (add its folder to a layer)");
            continue;
        }
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            if (const std::optional<std::string> rule = BrokenRule(file, *from, m[1].str()))
                found.push_back("game/" + file + ":" + std::to_string(number) + ": " + line + " -- " + *rule);
        }
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

}  // namespace

TEST(GameLayers, TheGameFollowsTheDirection) {
    const std::vector<std::string> found = CheckGameIncludes(fs::path(ERA_SOURCE_DIR) / "game");
    EXPECT_TRUE(found.empty()) << "includes against docs/game-layers.md:\n" << Joined(found);
}

TEST(GameLayers, IncludesAgainstTheDirectionAreNamedByFileLineAndRule) {
    struct Case {
        std::string file;      // below game/
        std::string include;   // the quoted path
        std::string expected;  // a part of the report; empty: allowed
    };
    const std::vector<Case> cases{
        {"gameplay/Coin.cpp", "game/flow/LevelController.h",
         "gameplay (layer 5) includes flow (layer 6): a file includes its own subsystem and lower layers only"},
        {"config/Table.cpp", "game/feedback/Sound.h", "subsystems on one layer do not include each other"},
        {"core/extend/Pool.h", "game/core/Const.h", "the library in core/extend includes nothing of the game"},
        {"core/Const.h", "game/ui/framework/UIManager.h", "core (layer 1) includes ui (layer 8)"},
        {"weapons/Gun.cpp", "app/Bot.h", "includes only engine/ and game/ headers"},
        {"ui/screens/Menu.cpp", "game/extras/Thing.h", "\"game/extras/Thing.h\" is in no subsystem"},
        {"extras/Thing.cpp", "engine/core/Log.h", "game/extras/Thing.cpp: in no subsystem"},
        {"core/Main.cpp", "game/ui/screens/BackKey.h", ""},
        {"core/CommonFunction.cpp", "game/config/ScriptConfigManager.h", ""},
        {"ui/screens/Menu.cpp", "game/core/extend/Scheduler.h", ""},
        {"ui/screens/Menu.cpp", "game/ui/framework/UIBase.h", ""},
        {"core/extend/Pool.cpp", "game/core/extend/Callback.h", ""},
        {"flow/Level.cpp", "game/weapons/WeaponRoot.h", ""},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        // The include on line 3, after a line that only mentions a higher header in a comment.
        dir.Write("game/" + c.file, "#pragma once\n// see \"game/ui/framework/UIManager.h\"\n#include \"" + c.include +
                                        "\"\n#include <vector>\n");
        const std::vector<std::string> found = CheckGameIncludes(dir.Path() / "game");
        SCOPED_TRACE(c.file + " -> " + c.include);
        if (c.expected.empty()) {
            EXPECT_TRUE(found.empty()) << Joined(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << Joined(found);
        EXPECT_NE(found[0].find(c.expected), std::string::npos) << found[0];
        if (!c.file.starts_with("extras/")) {
            const std::string where = "game/" + c.file + ":3: #include \"" + c.include + "\"";
            EXPECT_TRUE(found[0].starts_with(where)) << found[0];
        }
    }
}
