#pragma once
// The UI drawn for real: the boot scene's screens on a 360x640 offscreen picture (half the
// reference size), over a camera that clears to `backdrop` (black until a test colours it).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "game/ui/UITestKit.h"

namespace ui_game_test {

class PictureFixture : public UIFixture {
protected:
    static constexpr int kW = 360, kH = 640;
    PictureFixture() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        eng->Input().SetScreenSize(kW, kH);
        std::string error;
        auto backend = engine::MakeOffscreenBackend(kW, kH, &eng->Resources(), error);
        ASSERT_TRUE(backend) << error;
        renderer = &eng->AddSystem<engine::FrameRenderer>(*eng, std::move(backend));
        // Labels where the machine has a font.
        if (const std::string font = engine::TextRenderer::FindSystemFont(); !font.empty())
            hasFont = renderer->Text().Open(font, error);
        LoadBootScene();
        if (HasFatalFailure()) return;
        backdrop = eng->World().CreateObject("Backdrop")->AddComponent<engine::Camera>();
        backdrop->clearFlags = engine::CameraClearFlags::SolidColor;
        Frames(2);
    }
    // The frame as drawn now.
    engine::RenderTexture Shot() {
        engine::RenderTexture shot;
        renderer->DrawFrame();
        EXPECT_TRUE(renderer->ReadScreen(shot));
        return shot;
    }

    engine::FrameRenderer* renderer = nullptr;
    engine::Camera* backdrop = nullptr;
    bool hasFont = false;
};

}  // namespace ui_game_test
