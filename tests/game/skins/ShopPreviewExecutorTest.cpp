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
    std::vector<int> histogram(256, 0);
    double sum = 0.0;
    const auto a = software.Pixels(), b = gl.Pixels();
    const size_t pixels = a.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{a[i * 3 + c]} - int{b[i * 3 + c]}));
        ++histogram[static_cast<size_t>(d)];
        sum += d;
    }
    int p99 = 0;
    for (size_t seen = 0; p99 < 256; ++p99) {
        seen += static_cast<size_t>(histogram[static_cast<size_t>(p99)]);
        if (static_cast<double>(seen) >= 0.99 * static_cast<double>(pixels)) break;
    }
    const double mean = sum / static_cast<double>(pixels);
    EXPECT_LE(mean, 2.0) << "ERA_KEEP_SHOT=/tmp/shop keeps both pictures";
    EXPECT_LE(p99, 24) << "ERA_KEEP_SHOT=/tmp/shop keeps both pictures";
}

}  // namespace
