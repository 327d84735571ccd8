#include "app/ContentReloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::ReadText;

namespace {

// An engine on a copy of the project's content, so the test can edit it.
struct ReloadFixture : testing::Test {
    testing_support::TempDir dir;
    std::filesystem::path content = dir.Path() / "content";
    std::unique_ptr<engine::Engine> engine;
    int restarts = 0;
    std::unique_ptr<app::ContentReloader> reloader;

    void SetUp() override {
        std::filesystem::copy(testing_support::ProjectContent(), content, std::filesystem::copy_options::recursive);
        engine::EngineOptions o;
        o.contentRoot = content;
        engine = std::make_unique<engine::Engine>(o);
        std::vector<std::string> errors;
        ASSERT_TRUE(engine->Scenes().ReadBuildList(errors));
        reloader = std::make_unique<app::ContentReloader>(*engine, [this] { ++restarts; });
    }
    void TearDown() override {
        reloader.reset();
        engine.reset();
    }
    std::string Cached(const std::string& path) { return *engine->Resources().LoadText(path); }
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        std::string text = ReadText(content / relative);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        std::ofstream(content / relative, std::ios::binary | std::ios::trunc) << text.replace(at, from.size(), to);
    }
};

}  // namespace

TEST_F(ReloadFixture, AValidEditIsTakenAndTheLevelRestarts) {
    const std::string before = Cached("Scenes/Level1");
    Edit("Scenes/Level1.json", "\"Number\": 2", "\"Number\": 3");
    EXPECT_EQ(Cached("Scenes/Level1"), before) << "nothing reads the disk before the reload";
    std::vector<std::string> errors;
    ASSERT_TRUE(reloader->Reload(errors)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(restarts, 1);
    EXPECT_NE(Cached("Scenes/Level1"), before);
    EXPECT_EQ(Cached("Scenes/Level1"), ReadText(content / "Scenes/Level1.json"));
}

TEST_F(ReloadFixture, AnInvalidEditKeepsTheOldContentAndNamesTheFile) {
    const std::string before = Cached("Scenes/Level2");
    const std::vector<std::string> layers = engine->World().LayerNames();
    std::ofstream(content / "Scenes/Level2.json", std::ios::binary | std::ios::trunc) << "{ \"objects\": [ {";
    Edit("build.json", "\"Default\"", "\"Ground\"");  // a layer renamed: taken only with the rest
    std::vector<std::string> errors;
    EXPECT_FALSE(reloader->Reload(errors));
    ASSERT_FALSE(errors.empty());
    bool named = false;
    for (const auto& e : errors) named = named || e.find("Level2") != std::string::npos;
    EXPECT_TRUE(named) << errors.front();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(Cached("Scenes/Level2"), before) << "the old content keeps running";
    EXPECT_EQ(engine->World().LayerNames(), layers);
    EXPECT_EQ(reloader->Reloads(), 0);
}

TEST_F(ReloadFixture, F5AsksForTheReload) {
    engine->Input().InjectKeyPress(engine::Key::F5);
    engine->StepFrames(1);
    reloader->EndFrame();  // the frame loop would call it: the reloader is not one of this engine's systems
    EXPECT_EQ(reloader->Reloads(), 1);
    EXPECT_EQ(restarts, 1);
    engine->StepFrames(1);
    reloader->EndFrame();
    EXPECT_EQ(reloader->Reloads(), 1) << "one press, one reload";
}
