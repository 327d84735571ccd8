// The capture tool on the real offscreen renderer: a screen capture and a render-target
// capture compared pixel for pixel with the frame drawn, the PNG it writes to the data folder,
// and a folder it cannot write to.
#include "game/rewards/ScreenShotTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/resources/ImageFile.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using engine::RenderTexture;

// The sizes are compared first because std::equal is bounded only by the pixels of a, and would
// read past the end of a smaller b.
bool SamePixels(const RenderTexture& a, const RenderTexture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

// Sets up an engine that really draws, with a scene whose colours are known, so that captures can
// be compared with the frame. The renderer and camera pointers are borrowed from the engine and
// valid only while eng lives.
class ScreenShotToolTest : public ::testing::Test {
protected:
    static constexpr int kW = 96;
    static constexpr int kH = 64;

    void SetUp() override {
        // The input's screen size is set to the same 96 by 64 as the backend's picture, so both
        // agree on what the screen is.
        eng->Input().SetScreenSize(kW, kH);
        engine::EnsureRoutines(*eng);
        std::string error;
        auto backend = engine::MakeOffscreenBackend(kW, kH, &eng->Resources(), error);
        // A fatal failure here ends SetUp, and the test body is then skipped, so no test runs
        // without a renderer.
        ASSERT_TRUE(backend) << error;
        renderer = &eng->AddSystem<engine::FrameRenderer>(*eng, std::move(backend));
        eng->World().CreateObject("Main");
        // A known frame: a red cube on a blue background, drawn by the screen camera.
        camera = AddCamera("Main Camera", {0.1f, 0.2f, 0.8f, 1.0f});
        engine::SceneObject* cube = eng->World().CreateObject("Cube");
        // Five units ahead of the camera, which stays where it was created: the cube covers the
        // picture's centre and leaves the corners to the background.
        cube->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
        cube->AddComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Cube;
        cube->AddComponent<engine::MeshRenderer>()->material().color = {0.9f, 0.1f, 0.1f, 1.0f};
        tool = ScreenShotTool::Instance();
        ASSERT_NE(tool, nullptr);
        tool->Initialize();
    }

    engine::Camera* AddCamera(const char* name, engine::Color background) {
        auto* cam = eng->World().CreateObject(name)->AddComponent<engine::Camera>();
        // Clearing to one solid colour makes each pixel outside the cube predictable.
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }

    testing_support::TestEngine eng;
    engine::FrameRenderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
    ScreenShotTool* tool = nullptr;
};

TEST_F(ScreenShotToolTest, AScreenCaptureIsTheFrameDrawnPixelForPixelAndIsWrittenToTheDataFolder) {
    EXPECT_EQ(tool->TexPath, (eng->Options().dataDir / "screenShot.png").string());
    std::shared_ptr<RenderTexture> delivered;
    int calls = 0;
    tool->TakeScreenShot([&](std::shared_ptr<RenderTexture> picture) {
        delivered = std::move(picture);
        ++calls;
    });
    // The request only changes the state; nothing is captured until a frame has been stepped.
    EXPECT_EQ(tool->State, EScreenShotState::CreateTex);
    eng->StepFrames(1);  // drawn, then read at the frame's end
    RenderTexture drawn;
    // Read before the next step, so the reference is the very frame the tool captured.
    ASSERT_TRUE(renderer->ReadScreen(drawn));
    EXPECT_EQ(tool->State, EScreenShotState::ShowTex);
    EXPECT_EQ(calls, 0) << "the picture is handed over a frame later";
    eng->StepFrames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(tool->State, EScreenShotState::None);
    // Compares the pointers, so the tool must keep the same picture it delivered and not a copy.
    EXPECT_EQ(tool->ScreenShotPic, delivered) << "the last capture is kept";
    ASSERT_EQ(delivered->Width(), kW);
    ASSERT_EQ(delivered->Height(), kH);
    EXPECT_TRUE(SamePixels(*delivered, drawn));
    // Both colours of the frame are in it: the capture is not a blank picture.
    EXPECT_GT(delivered->GetPixel(kW / 2, kH / 2).r, 150) << "the cube";
    // The background's blue of 0.8 is about 204 of 255, while the cube's 0.1 is about 26, so a
    // limit of 150 tells them apart.
    EXPECT_GT(delivered->GetPixel(2, 2).b, 150) << "the background";

    RenderTexture file;
    std::string error;
    // Reading the file back checks what reached the disk, independently of the picture in memory.
    ASSERT_TRUE(engine::ReadImageFile(tool->TexPath, file, error)) << error;
    EXPECT_TRUE(SamePixels(file, *delivered)) << "the PNG holds the same 24-bit pixels";
    EXPECT_EQ(tool->FilesWritten(), 1);
}

TEST_F(ScreenShotToolTest, ARenderTargetCaptureCopiesTheTargetAsDrawn) {
    // 40 by 30 differs from the 96 by 64 screen, so a capture of the screen by mistake would
    // already fail on size in SamePixels.
    auto target = std::make_shared<RenderTexture>(40, 30);
    engine::Camera* offscreen = AddCamera("Preview Camera", {0.2f, 0.8f, 0.2f, 1.0f});
    // From here this camera draws into the target, and the main camera still draws the screen.
    offscreen->targetTexture = target;
    eng->StepFrames(1);  // the target is drawn with the frame
    // A copy by value: the target is drawn again on later frames, and a reference would change
    // along with it.
    const RenderTexture drawn = *target;
    std::shared_ptr<RenderTexture> written;
    tool->TakeRT(target, [&](std::shared_ptr<RenderTexture> picture) { written = std::move(picture); });
    eng->StepFrames(1);
    // Changed between the capture's two frames. The second frame redraws the target in yellow, so
    // a tool that handed over the target itself, or copied it late, would fail the comparison with
    // drawn.
    offscreen->backgroundColor = {0.9f, 0.9f, 0.1f, 1.0f};  // later frames change the target only
    eng->StepFrames(1);
    ASSERT_TRUE(written);
    EXPECT_EQ(tool->State, EScreenShotState::None);
    EXPECT_NE(written, target) << "a picture of its own";
    EXPECT_TRUE(SamePixels(*written, drawn));
    EXPECT_FALSE(SamePixels(*target, drawn)) << "the target moved on";
    RenderTexture file;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(tool->TexPath, file, error)) << error;
    EXPECT_TRUE(SamePixels(file, drawn));

    // No target: nothing happens, no callback.
    bool called = false;
    tool->TakeRT(nullptr, [&](std::shared_ptr<RenderTexture>) { called = true; });
    // Two frames are as long as a real capture needs to deliver, so a callback would have come by
    // now.
    eng->StepFrames(2);
    EXPECT_FALSE(called);
}

TEST_F(ScreenShotToolTest, AnUnwritableFolderIsLoggedWithThePathAndTheGameGoesOn) {
    // A plain file in the place of the parent folder makes the write fail whatever the user's
    // permissions are.
    const fs::path blocker = eng->Options().dataDir / "not-a-folder";
    { std::ofstream(blocker) << "a file where a folder should be"; }
    tool->TexPath = (blocker / "screenShot.png").string();
    // Created before the capture starts, so that it is listening when the write fails.
    engine::LogCapture log;
    std::shared_ptr<RenderTexture> delivered;
    tool->TakeScreenShot([&](std::shared_ptr<RenderTexture> picture) { delivered = std::move(picture); });
    // One frame more than a capture needs, so the state has settled even after the failure.
    eng->StepFrames(3);
    ASSERT_TRUE(delivered) << "the picture is still handed over";
    EXPECT_TRUE(log.Contains(tool->TexPath)) << "the path is named";
    EXPECT_EQ(tool->FilesWritten(), 0);
    EXPECT_EQ(tool->State, EScreenShotState::None);
    EXPECT_FALSE(fs::exists(tool->TexPath));
}

}  // namespace
