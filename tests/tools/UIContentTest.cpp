#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using UIFramework::Internal::UIManager_GetUIClass;

namespace {

// What a node must carry for a bound field of this kind; empty when it is missing.
std::string MissingFor(UIBindKind kind, const engine::SceneObject& o) {
    switch (kind) {
        case UIBindKind::Tran:
        case UIBindKind::Gobj: return "";
        case UIBindKind::Btn: return o.GetComponent<UIButton>() ? "" : "a UIButton";
        case UIBindKind::Txt: return o.GetComponent<engine::Text>() ? "" : "a Text";
        case UIBindKind::Img: return o.GetComponent<engine::Image>() ? "" : "an Image";
        case UIBindKind::RImg: return o.GetComponent<engine::RawImage>() ? "" : "a RawImage";
        case UIBindKind::Tog: return o.GetComponent<engine::Toggle>() ? "" : "a Toggle";
    }
    return "";
}

}  // namespace

// Every registered screen has a template, and every bound path of its binding class exists
// there with the component its prefix stores. All faults are listed, not only the first.
TEST(UIContent, EveryBoundPathOfEveryScreenTemplateExists) {
    testing_support::TestEngine eng(true);
    engine::EnsureRender(*eng);
    std::vector<std::string> faults;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(faults));  // the layer names
    int checked = 0;
    for (const std::string& name : UIManager_GetUIClass::RegisteredNames()) {
        if (name.rfind("Test", 0) == 0) continue;  // screens the test suites register
        const std::string path = "Prefabs/UI/" + name;
        auto tmpl = eng->Resources().LoadTemplate(path);
        if (!tmpl) {
            faults.push_back(path + ": the screen template is missing or does not load");
            continue;
        }
        engine::SceneObject* view = eng->World().Instantiate(*tmpl);
        ASSERT_NE(view, nullptr);
        for (const UIBinding& b : UIManager_GetUIClass::BindingsOf(name)) {
            ++checked;
            engine::Transform* node = view->GetTransform().Find(b.path);
            if (!node) {
                faults.push_back(path + ": bound path '" + b.path + "' (" + b.field + ") does not exist");
                continue;
            }
            if (const std::string want = MissingFor(b.kind, node->GameObject()); !want.empty())
                faults.push_back(path + ": '" + b.path + "' (" + b.field + ") has no " +
                                 want.substr(want.find(' ') + 1));
        }
        eng->World().Destroy(view);
    }
    EXPECT_GE(checked, 9);
    for (const auto& f : faults) ADD_FAILURE() << f;
}

// A template that lacks a bound path is reported by the check above; the screen itself
// leaves the field empty.
TEST(UIContent, MissingBoundPathsAreFoundByTheCheck) {
    testing_support::TestEngine eng;
    eng.Content().Write("Prefabs/UI/CoinUI.json",
                        R"({"objects": [{"id": 1, "name": "CoinUI", "components": [{"type": "RectTransform"}]}]})");
    auto tmpl = eng->Resources().LoadTemplate("Prefabs/UI/CoinUI");
    ASSERT_NE(tmpl, nullptr);
    engine::SceneObject* view = eng->World().Instantiate(*tmpl);
    int missing = 0;
    for (const UIBinding& b : UIManager_GetUIClass::BindingsOf("CoinUI"))
        missing += view->GetTransform().Find(b.path) == nullptr;
    EXPECT_EQ(missing, 2);
}

// The committed UI content and sprites are what their generators write.
TEST(UIContent, GeneratedUIContentIsUpToDate) {
    const std::string command = "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/gen_ui.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/gen_ui.py and commit the result";
}

TEST(UIContent, GeneratedSpritesAreUpToDate) {
    testing_support::TempDir out;
    const std::string command = "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/gen_sprites.py --out " +
                                out.Path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path committed = testing_support::ProjectContent() / "Image";
    int sprites = 0;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
        ++sprites;
        std::ifstream a(entry.path(), std::ios::binary), b(committed / entry.path().filename(), std::ios::binary);
        ASSERT_TRUE(b) << entry.path().filename() << " is not committed";
        const std::string fresh((std::istreambuf_iterator<char>(a)), {}), kept((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(fresh, kept) << entry.path().filename() << ": run python3 tools/gen_sprites.py";
    }
    EXPECT_GE(sprites, 3);
}

// The PNG writer's files are read back by the engine's sprite size reader.
TEST(UIContent, SpritesHaveTheirPixelSizes) {
    testing_support::TestEngine eng(true);
    int w = 0, h = 0;
    ASSERT_TRUE(engine::SpritePixelSize("Image/Coin", w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    EXPECT_FALSE(engine::SpritePixelSize("Image/NoSuchSprite", w, h));
}
