/*
 * Checks the project's real content folder from two sides: the engine must be able to load it, and
 * the Python generators must reproduce it. The loading tests build an engine on that folder and
 * walk its build list, scenes and templates. The generator tests start python3 through the shell,
 * either in check mode or writing into a temporary folder for comparison. Further cases feed
 * damaged input to the generators' own checks and expect a message naming the field.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/gameplay/CoinAndAgeUnitCreator.h"
#include <glm/geometric.hpp>
#include "support/TestEngine.h"

namespace fs = std::filesystem;

// Every scene and every object template under content/ loads without an error.
TEST(Content, EveryFileLoads) {
    testing_support::TestEngine eng(true);
    engine::EnsurePhysics(*eng);
    engine::EnsureRender(*eng);
    engine::EnsureAudio(*eng);
    std::vector<std::string> errors;
    // The message is evaluated only when the read fails, so a failed read has to leave at least
    // one entry in errors.
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors)) << errors.front();
    ASSERT_GE(eng->Scenes().SceneCount(), 4);
    for (int i = 0; i < eng->Scenes().SceneCount(); ++i) {
        std::vector<std::string> sceneErrors;
        // A non-fatal check with a fresh error list per scene, so one broken scene neither hides
        // the later ones nor mixes its messages with theirs.
        EXPECT_TRUE(eng->Scenes().CheckScene(i, sceneErrors))
            << eng->Scenes().SceneName(i) << ": " << (sceneErrors.empty() ? "" : sceneErrors.front());
    }
    const fs::path root = testing_support::ProjectContent();
    // This template is loaded by bare name because it lies outside the two folders walked below.
    for (const char* tmpl : {"PersonParent"}) {
        EXPECT_NE(eng->Resources().LoadTemplate(tmpl), nullptr)
            << (eng->Resources().TemplateErrors(tmpl).empty() ? "" : eng->Resources().TemplateErrors(tmpl).front());
    }
    for (const auto& dir : {"Prefabs", "Effect"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (entry.path().extension() != ".json") continue;
            // Templates are named by their path below the content root, with forward slashes and
            // no extension: Prefabs/UI/CoinUI.json becomes Prefabs/UI/CoinUI.
            std::string rel = fs::relative(entry.path(), root).replace_extension().generic_string();
            EXPECT_NE(eng->Resources().LoadTemplate(rel), nullptr) << rel;
        }
    }
}

// The committed generated files are what the generator writes.
TEST(Content, GeneratedFilesAreUpToDate) {
    const std::string command = "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/gen_content.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/gen_content.py and commit the result";
}

// Coin rows in the level scenes are where the authoring grid command would put them.
TEST(Content, CoinRowsFollowTheGridCommand) {
    testing_support::TestEngine eng(true);
    engine::EnsurePhysics(*eng);
    engine::EnsureRender(*eng);
    engine::EnsureAudio(*eng);
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    int rows = 0;
    // Starts at 1, so the first scene of the build list is not searched for coin rows.
    for (int i = 1; i < eng->Scenes().SceneCount(); ++i) {
        ASSERT_TRUE(eng->LoadSceneNow(i));
        for (auto* creator : eng->World().FindObjectsOfType<CoinAndAgeUnitCreator>(true)) {
            ++rows;
            // The expected places come from the creator's own saved fields. Changing a spacing or
            // size in a scene without moving the children therefore shows up as a mismatch.
            const auto expected = CoinAndAgeUnitCreator::GridPositions(
                creator->isLeft, creator->size, creator->roadWidth, creator->spaceX, creator->spaceY);
            const auto& children = creator->GetTransform().Children();
            // Must stop the test on a mismatch, because the loop below indexes children by the
            // expected count. Order matters as well: child k is compared with grid position k.
            ASSERT_EQ(children.size(), expected.size()) << creator->GetTransform().Path();
            for (size_t k = 0; k < expected.size(); ++k)
                EXPECT_LT(glm::length(children[k]->LocalPosition() - expected[k]), 1e-4f)
                    << creator->GetTransform().Path() << " #" << k;
        }
    }
    // Guards against a pass in which no creator was found and nothing was compared. The count is
    // the sum over all searched scenes.
    EXPECT_GE(rows, 6) << "every level has coin rows";
}

// The committed clips are what the sound generator writes (written afresh into a temp folder
// and compared byte for byte).
TEST(Content, GeneratedSoundsAreUpToDate) {
    testing_support::TempDir out;
    const std::string command =
        "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/gen_sounds.py --out " + out.Path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path committed = testing_support::ProjectContent() / "Sound";
    int clips = 0;
    // The fresh files lead the comparison, so each generated clip needs a committed file of the
    // same name. A committed clip the generator does not write is not looked at.
    for (const auto& entry : fs::directory_iterator(out.Path())) {
        ++clips;
        std::ifstream a(entry.path(), std::ios::binary), b(committed / entry.path().filename(), std::ios::binary);
        ASSERT_TRUE(b) << entry.path().filename() << " is not committed";
        const std::string fresh((std::istreambuf_iterator<char>(a)), {}), kept((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(fresh, kept) << entry.path().filename() << ": run python3 tools/gen_sounds.py";
    }
    // An empty output folder would skip the loop and pass, so a minimum number of clips is
    // required.
    EXPECT_GE(clips, 9);
}

namespace {
// Runs a few lines of python against the content generators; returns the exit code and fills
// `output` with what they printed.
int RunPython(const std::string& script, std::string& output) {
    // The folder is removed when this function returns, so the output is read into the string
    // before then.
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "probe.py";
    const fs::path out = dir.Path() / "out.txt";
    // Streaming a filesystem path writes it in double quotes, which makes it a Python string
    // literal here. Streaming a plain string instead would leave the quotes out and break the
    // script.
    std::ofstream(file) << "import sys\nsys.path.insert(0, " << fs::path(ERA_SOURCE_DIR "/tools") << ")\n" << script;
    // Standard output is redirected first and errors then follow it, so tracebacks land in the
    // same file.
    const std::string command = "python3 " + file.string() + " > " + out.string() + " 2>&1";
    // This is the raw value from std::system, so callers compare it only with zero.
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return status;
}
}  // namespace

// A bad palette entry or a bad level description stops the generators with a message that names
// the field, before anything is written.
TEST(Content, GeneratorsNameTheBadField) {
    // change is a Python statement that damages the data, call is the check that must reject it,
    // and fragment is text the message must contain. Indexes count from zero: in the pattern case
    // 'lava' is the second entry, hence 'pattern[1]'.
    struct Case {
        const char* change;
        const char* call;
        const char* fragment;
    };
    const Case cases[] = {
        {"style.PALETTE['Road'] = 'grey'", "style.check()", "PALETTE['Road']"},
        {"style.FONT['title'] = 10", "style.check()", "FONT"},
        {"desc['finish'] = 900", "gen_content.check_level(desc)", "field 'finish'"},
        {"desc['rows'][1] = (('Adition', 'Year', 3), ('Addition', 'Year', 2))", "gen_content.check_level(desc)",
         "field 'rows[1][0]': unknown operation"},
        {"desc['rows'][0] = (('Multiplication', 'Month', 2), ('Addition', 'Year', 2))", "gen_content.check_level(desc)",
         "field 'rows[0][0]'"},
        {"desc['pattern'] = ['coins', 'lava']", "gen_content.check_level(desc)", "field 'pattern[1]'"},
        {"desc['scenery'] = (('Hut', 'Temple', 'Castle'),)", "gen_content.check_level(desc)", "field 'scenery[0]'"},
        {"desc['ground'] = 'Lava'", "gen_content.check_level(desc)", "field 'ground'"},
    };
    for (const Case& c : cases) {
        std::string output;
        // Each case gets its own interpreter, so a changed palette cannot leak into the next one.
        // rows is turned into a list because some cases replace a single row, which a tuple would
        // refuse.
        const std::string script = std::string(
                                       "import copy, style, gen_content\n"
                                       "desc = copy.deepcopy(gen_content.LEVEL_TABLE[0])\n"
                                       "desc['rows'] = list(desc['rows'])\n") +
                                   c.change + "\ntry:\n    " + c.call +
                                   "\nexcept ValueError as e:\n    print(e)\n    sys.exit(1)\n";
        // If the check accepts the bad data, the script runs to its end and exits with 0, which
        // fails here. The fragment is tested too because other errors, such as a failed import,
        // also give a non-zero status.
        EXPECT_NE(RunPython(script, output), 0) << c.change;
        EXPECT_NE(output.find(c.fragment), std::string::npos) << c.change << ": " << output;
    }
    // The counterpart: the unchanged style and every shipped level must pass, so checks that
    // reject everything would be caught.
    std::string output;
    EXPECT_EQ(RunPython("import style, gen_content\nstyle.check()\n"
                        "for desc in gen_content.LEVEL_TABLE: gen_content.check_level(desc)\n",
                        output),
              0)
        << output;
}
