// The shop's live preview through both executors: the model drawn into the camera's target
// (a framebuffer the canvas samples, for GL) shows on screen alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"
#include "game/skins/ShopSkinCamera.h"
#include "game/skins/ShopTestKit.h"
#include "game/skins/SkinManager.h"
#include "support/PictureDifference.h"
#include "support/TestEngine.h"

namespace {

using shop_test::Game;

// The shop on the coin page with its first skin owned: the model turns in the preview.
engine::RenderTexture ShopWithPreview(bool gl, bool& drawnByGl) {
    testing_support::TempDir data;
    Game game(data.Path(), true, gl);
    engine::RenderTexture screen;
    if (!game.renderer) return screen;
    drawnByGl = game.renderer->Executor() == engine::ExecutorKind::Gl;
    SkinManager::Instance().SetSkinUnlock(201);
    game.Open();
    EXPECT_NE(ShopSkinCamera::Instance(), nullptr);
    game.renderer->DrawFrame();
    EXPECT_TRUE(game.renderer->ReadScreen(screen));
    if (const char* keep = std::getenv("ERA_KEEP_SHOT")) {
        std::string error;
        EXPECT_TRUE(game.renderer->SaveScreenshot(std::string(keep) + (gl ? "-gl.png" : "-software.png"), error));
    }
    return screen;
}

TEST(ShopPreviewExecutors, TheModelInThePreviewLooksTheSameFromBoth) {
    bool softwareIsGl = true, glIsGl = false;
    const engine::RenderTexture software = ShopWithPreview(false, softwareIsGl);
    const engine::RenderTexture gl = ShopWithPreview(true, glIsGl);
    ASSERT_FALSE(softwareIsGl);
    ASSERT_TRUE(glIsGl) << "the GL executor did not start (EGL and Mesa's llvmpipe are installed by tools/setup.sh)";
    ASSERT_EQ(software.Width(), gl.Width());
    ASSERT_EQ(software.Height(), gl.Height());
    // The largest channel difference of each pixel: mean and 99th percentile.
    const testing_support::PictureDifference d = testing_support::ComparePictures(software, gl);
    const double mean = d.mean;
    const int p99 = d.p99;
    EXPECT_LE(mean, 2.0) << "ERA_KEEP_SHOT=/tmp/shop keeps both pictures";
    EXPECT_LE(p99, 24) << "ERA_KEEP_SHOT=/tmp/shop keeps both pictures";
}

}  // namespace
