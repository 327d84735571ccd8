/*
 * Sets up a test engine with an offscreen FrameRenderer and gives tests the helpers to fill its
 * world, draw it and judge the pixels. SetUp has to succeed before anything is drawn, since it
 * sets the renderer pointer the other helpers use. Frame draws and reads the picture back into one
 * shared texture, and Paint does the same with a temporary painter. The references they return,
 * and CountDifferent, look at that same texture, so a new frame replaces what an earlier reference
 * showed.
 */
#pragma once
// A real offscreen renderer on a test engine, and small scene builders for pixel tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace render_test {

using engine::Color;
using engine::RenderTexture;

class OffscreenRender : public ::testing::Test {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 240;

protected:
    void SetUp() override {
        eng->Input().SetScreenSize(kWidth, kHeight);
        std::string error;
        auto backend = engine::MakeOffscreenBackend(kWidth, kHeight, &eng->Resources(), error);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test meets a null
        // renderer.
        ASSERT_TRUE(backend) << error;
        renderer = &eng->AddSystem<engine::FrameRenderer>(*eng, std::move(backend));
        const std::string font = engine::TextRenderer::FindSystemFont();
        // A machine without a font is no failure: hasFont stays false and tests that need text
        // skip themselves.
        if (!font.empty()) hasFont = renderer->Text().Open(font, error);
    }

    engine::World& World() { return eng->World(); }

    // A camera at `position` looking down +z (or pitched down by `pitch` degrees), clearing to `background`.
    engine::Camera* AddCamera(glm::vec3 position, Color background = Color::Black(), float pitch = 0.0f) {
        engine::SceneObject* o = World().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles({pitch, 0.0f, 0.0f});
        auto* cam = o->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        // Long roads must stay in range: one of length 420 centred at z = 200 ends at z = 410,
        // about 419 ahead of a camera at z = -9.
        cam->farClipPlane = 500.0f;
        return cam;
    }

    engine::SceneObject* AddShape(engine::PrimitiveType type, glm::vec3 position, glm::vec3 scale, Color color,
                                  const char* name = "Shape") {
        engine::SceneObject* o = World().CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>()->mesh = type;
        o->AddComponent<engine::MeshRenderer>()->material().color = color;
        return o;
    }

    // Draws one frame and reads it back (rows from the bottom).
    const RenderTexture& Frame() {
        renderer->DrawFrame();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a reference. After a failed read the caller still gets `screen`.
        EXPECT_TRUE(renderer->ReadScreen(screen));
        return screen;
    }
    // Draws one frame with `paint` as the only painter.
    const RenderTexture& Paint(std::function<void(engine::Canvas2D&)> paint) {
        const int id = renderer->AddPainter(std::move(paint));
        Frame();
        // Without this the painter would run in later frames too, when what it captured may be
        // gone.
        renderer->RemovePainter(id);
        return screen;
    }

    // The tolerance holds for each channel on its own, not for their sum.
    static bool Near(RenderTexture::Rgb a, RenderTexture::Rgb b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Lighting changes brightness, so the balance of channels is tested instead of an exact
    // colour: (120, 50, 50) passes, (200, 120, 0) does not, as 200 is below 2 x 120.
    static bool Reddish(RenderTexture::Rgb p) { return p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b; }
    static bool Bluish(RenderTexture::Rgb p) { return p.b > 100 && p.b > 2 * p.r && p.b > 2 * p.g; }

    // Pixels in the rectangle that differ from `background`.
    int CountDifferent(int x0, int y0, int x1, int y1, RenderTexture::Rgb background) const {
        // x1 and y1 are exclusive, and the pixels come from the last frame read back. Channels may
        // be off by 2 before a pixel counts.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(screen.GetPixel(x, y), background, 2)) ++n;
        return n;
    }

    // Declared first and so destroyed last, after the members that were filled from it.
    testing_support::TestEngine eng;
    engine::FrameRenderer* renderer = nullptr;
    RenderTexture screen;
    bool hasFont = false;
};

}  // namespace render_test
