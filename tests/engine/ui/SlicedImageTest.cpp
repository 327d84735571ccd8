// Images with rims (nine-sliced) and smoothly scaled sprites, drawn by the real offscreen
// renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/backend/RenderFixture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/ui/UIKit.h"

namespace {

using engine::RenderTexture;
using render_test::OffscreenRender;

constexpr RenderTexture::Rgb kRed{255, 0, 0};
constexpr RenderTexture::Rgb kWhite{255, 255, 255};

class SlicedImage : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        AddCamera({0, 0, -10}, engine::Color::Black());
        canvas = ui_test::AddCanvas(World(), "Canvas");
        canvas->GetComponent<engine::Canvas>()->referenceResolution = {kWidth, kHeight};
        // A 30x30 picture: a red rim 10 pixels thick around a white middle.
        RenderTexture rim(30, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) rim.SetPixel(x, y, x >= 10 && x < 20 && y >= 10 && y < 20 ? kWhite : kRed);
        WritePicture("Image/Rim", rim);
    }
    void WritePicture(const std::string& sprite, const RenderTexture& picture) {
        const auto file = eng.Content().Path() / (sprite + ".png");
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        ASSERT_TRUE(engine::ScreenshotWriter::WritePng(picture, file, error)) << error;
    }
    // The run of red pixels from the left edge of the image along the middle row, and from
    // its top along the middle column.
    std::pair<int, int> RimThickness(const engine::Rect2D& r) const {
        const int midY = static_cast<int>(r.y + r.height / 2), midX = static_cast<int>(r.x + r.width / 2);
        int left = 0, top = 0;
        while (left < r.width && Near(screen.GetPixel(static_cast<int>(r.x) + left, midY), kRed, 40)) ++left;
        while (top < r.height && Near(screen.GetPixel(midX, static_cast<int>(r.y + r.height) - 1 - top), kRed, 40))
            ++top;
        return {left, top};
    }
    engine::SceneObject* canvas = nullptr;
};

}  // namespace

TEST_F(SlicedImage, RimsKeepTheirThicknessAtAnySizeUnlessTheImageIsTooSmall) {
    const struct {
        const char* name;
        glm::vec2 size;
        engine::ImageBorder border;
        float pixelsPerUnit;
        int left, top;  // red pixels from the left edge and from the top
    } cases[] = {
        {"stretched whole: the rim grows with the image", {120, 90}, {}, 1, 40, 30},
        {"sliced, wide", {120, 90}, {10, 10, 10, 10}, 1, 10, 10},
        {"sliced, tall", {40, 200}, {10, 10, 10, 10}, 1, 10, 10},
        {"sliced, drawn at two pixels per unit", {120, 90}, {10, 10, 10, 10}, 2, 5, 5},
        // Narrower and lower than its rims: the rims shrink to share the image, all of it rim.
        {"smaller than its rims", {12, 16}, {10, 10, 10, 10}, 1, 12, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image* image = ui_test::AddImage(World(), canvas, "Rim", c.size);
        image->sprite = "Image/Rim";
        image->border = c.border;
        image->pixelsPerUnit = c.pixelsPerUnit;
        eng->StepFrames(1);
        Frame();
        const engine::Rect2D r = image->ScreenRect();
        const auto [left, top] = RimThickness(r);
        EXPECT_NEAR(left, c.left, 2);
        EXPECT_NEAR(top, c.top, 2);
        // The corner piece is all rim, the middle all white.
        EXPECT_TRUE(Near(screen.GetPixel(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1), kRed, 40));
        if (c.left < r.width / 2)
            EXPECT_TRUE(Near(screen.GetPixel(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)),
                             kWhite, 40));
        World().Destroy(&image->GameObject());
        eng->StepFrames(1);
    }
}

TEST_F(SlicedImage, AScaledSpriteIsSmoothedNotBlocky) {
    // Two pixels, red and blue, stretched over 100: nearest sampling would show only the two
    // colours; smooth sampling blends them in the middle.
    RenderTexture two(2, 1);
    two.SetPixel(0, 0, kRed);
    two.SetPixel(1, 0, {0, 0, 255});
    WritePicture("Image/Two", two);
    engine::Image* image = ui_test::AddImage(World(), canvas, "Two", {100, 20});
    image->sprite = "Image/Two";
    eng->StepFrames(1);
    Frame();
    const engine::Rect2D r = image->ScreenRect();
    int blended = 0;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const auto p = screen.GetPixel(x, static_cast<int>(r.y + r.height / 2));
        blended += p.r > 60 && p.b > 60;
    }
    EXPECT_GT(blended, 20);
}

TEST_F(SlicedImage, NativeSizeCountsThePicturesPixelsPerUnit) {
    engine::Image* image = ui_test::AddImage(World(), canvas, "Rim", {1, 1});
    image->sprite = "Image/Rim";
    ASSERT_TRUE(image->SetNativeSize());
    EXPECT_EQ(image->Rect()->sizeDelta, glm::vec2(30, 30));
    image->pixelsPerUnit = 2;  // a picture drawn at twice its size
    ASSERT_TRUE(image->SetNativeSize());
    EXPECT_EQ(image->Rect()->sizeDelta, glm::vec2(15, 15));
}
