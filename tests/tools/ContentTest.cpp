#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

// Every scene and every object template under content/ loads without an error.
TEST(Content, EveryFileLoads) {
    testing_support::TestEngine eng(true);
    engine::EnsurePhysics(*eng);
    engine::EnsureRender(*eng);
    engine::EnsureAudio(*eng);
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors)) << errors.front();
    ASSERT_GE(eng->Scenes().SceneCount(), 4);
    for (int i = 0; i < eng->Scenes().SceneCount(); ++i) {
        std::vector<std::string> sceneErrors;
        EXPECT_TRUE(eng->Scenes().CheckScene(i, sceneErrors))
            << eng->Scenes().SceneName(i) << ": " << (sceneErrors.empty() ? "" : sceneErrors.front());
    }
    const fs::path root = testing_support::ProjectContent();
    for (const char* tmpl : {"PersonParent"}) {
        EXPECT_NE(eng->Resources().LoadTemplate(tmpl), nullptr)
            << (eng->Resources().TemplateErrors(tmpl).empty() ? "" : eng->Resources().TemplateErrors(tmpl).front());
    }
    for (const auto& dir : {"Prefabs", "Effect"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (entry.path().extension() != ".json") continue;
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
