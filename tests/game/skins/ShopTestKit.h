#pragma once
// One run of the game over the project's boot scene for the shop's tests (game and bot).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/config/ScriptConfigManager.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/ShopUI.h"
#include "support/SdkTestKit.h"
#include "support/TestEngine.h"

namespace shop_test {

namespace fs = std::filesystem;

// Path from the shop's view down to the grid; the closing slash lets Entry append an item's name
// directly.
inline constexpr const char* kGrid = "Content/SkinGroup/Scroll View/Viewport/Content/";

// Called before an engine is built and again after it is gone, so no service carries state or
// pointers from one run to the next. LevelManager is not released, which is why its
// LaunchOnStartUp flag has to be put back by hand.
inline void ReleaseServices() {
    UIManager::ReleaseInstance();
    HintManager::ReleaseInstance();
    SkinManager::ReleaseInstance();
    PlayerData::ReleaseInstance();
    ScriptConfigManager::ReleaseInstance();
    Config::ConfigManger::ReleaseInstance();
}

// One run of the game on a data folder: the boot scene's start-up with the recording SDK, the
// level flow held back; quitting flushes the store. With `draw`, frames go to an offscreen picture.
class Game {
public:
    static constexpr int kW = 360, kH = 640;

    // `gl`: drawn by the GL executor (offscreen through EGL) instead of the software one.
    explicit Game(const fs::path& data, bool draw = false, bool gl = false) {
        ReleaseServices();
        LevelManager::Instance().LaunchOnStartUp = false;
        engine::EngineOptions options;
        options.contentRoot = testing_support::ProjectContent();
        options.dataDir = data;
        options.headless = true;
        engine_ = std::make_unique<engine::Engine>(options);
        if (draw) {
            engine_->Input().SetScreenSize(kW, kH);
            std::string error;
            auto backend = gl ? engine::MakeGlOffscreenBackend(kW, kH, &engine_->Resources(), error)
                              : engine::MakeOffscreenBackend(kW, kH, &engine_->Resources(), error);
            EXPECT_TRUE(backend) << error;
            if (backend) renderer = &engine_->AddSystem<engine::FrameRenderer>(*engine_, std::move(backend));
            // Labels too, where the machine has a font (the checks do not depend on them).
            if (const std::string font = engine::TextRenderer::FindSystemFont(); renderer && !font.empty())
                static_cast<void>(renderer->Text().Open(font, error));
        }
        sdk = testing_support::AttachRecordingSdk(*engine_);
        engine::EnsureAudio(*engine_);
        std::vector<std::string> errors;
        EXPECT_TRUE(engine_->Scenes().ReadBuildList(errors));
        EXPECT_TRUE(engine_->LoadSceneNow(0));
        Step(2);  // Main's start-up
    }
    ~Game() {
        UIManager::Instance().CloseAllGameUI();
        engine_->NotifyQuit();
        engine_.reset();
        ReleaseServices();
        LevelManager::Instance().LaunchOnStartUp = true;
    }

    engine::Engine& E() { return *engine_; }
    void Step(int frames) { engine_->StepFrames(frames); }
    // Converts to frames at 60 a second, rounding to the nearest: 0.5 s gives 30 frames and 0.6 s
    // gives 36.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    UIManager& UI() { return UIManager::Instance(); }
    // Dereferences the result directly, so the shop must have been opened before.
    ShopUI& Screen() { return *std::static_pointer_cast<ShopUI>(UI().GetGameUI(ShopUI::NAME)); }

    // Opens the shop and lets the first preview slide in.
    void Open() {
        UI().ShowGameUI(ShopUI::NAME);
        Seconds(0.5f);
    }
    // Gives null both when the shop has no view and when the path is not found; the readers below
    // rely on that.
    engine::Transform* Node(const std::string& path) {
        engine::SceneObject* view = UI().ViewOf(ShopUI::NAME);
        return view ? view->GetTransform().Find(path) : nullptr;
    }
    bool Shown(const std::string& path) {
        const engine::Transform* t = Node(path);
        return t && t->GameObject().ActiveInHierarchy();
    }
    std::string Label(const std::string& path) {
        const engine::Transform* t = Node(path);
        const auto* text = t ? t->GameObject().GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // A finger on the node's centre, then the button's cool-down.
    void Tap(const std::string& path) {
        // A failed assertion leaves only Tap; the calling test carries on.
        engine::Transform* t = Node(path);
        ASSERT_NE(t, nullptr) << path;
        // The centre is taken from the screen rectangle at the time of the tap: x 100 with width
        // 40 gives 120. A node that is still sliding would be touched where it is now.
        const engine::Rect2D r = t->GameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine_->Input().InjectTouchDown(at);
        // Down and up each get a frame of their own, so the press is seen before the release.
        Step(1);
        engine_->Input().InjectTouchUp(at);
        Step(1);
        Seconds(0.6f);
    }
    std::string Entry(uint32_t id) { return std::string(kGrid) + "SkinItem_" + std::to_string(id); }
    std::string BadgeOf(uint32_t id) {
        const engine::Transform* t = Node(Entry(id));
        const auto* image = t ? t->GameObject().GetComponent<engine::Image>() : nullptr;
        return image ? image->sprite : "<none>";
    }
    int Coins() { return PlayerData::Instance().Coin->GetValue(); }
    void SetCoins(int coins) { PlayerData::Instance().Coin->SetValue(coins); }
    // Walks the whole shop table, so the IDs come in table order and not in the order they were
    // unlocked.
    std::vector<uint32_t> Owned(Config::EShopType type) {
        std::vector<uint32_t> out;
        for (const Config::ShopData* row : *Config::ConfigManger::Instance().GetDataList<Config::ShopData>())
            if (row->ShopType == static_cast<int>(type) && SkinManager::Instance().IsSkinUnlock(row->ID))
                out.push_back(row->ID);
        return out;
    }

    // As a member it exists before the constructor's body runs, so messages from the start-up are
    // captured too.
    engine::LogCapture log;  // also keeps the filter Main sets from leaking into other tests
    engine::FrameRenderer* renderer = nullptr;
    testing_support::RecordingSdk sdk;

private:
    // Owns the engine, and with it the renderer the public pointer refers to. The destructor
    // resets it explicitly so that the services can be released afterwards.
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace shop_test
