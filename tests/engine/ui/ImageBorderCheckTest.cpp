// The content check of an image's rims: a rim that is negative or does not fit its picture is
// an error naming the file, the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using engine::RenderTexture;

TEST(ImageBorderCheck, ARimThatIsNegativeOrWiderThanItsPictureIsAContentErrorNamingFileObjectAndField) {
    testing_support::TestEngine eng;
    // The picture is 40 wide and 20 high, so the table can tell the two axes apart. Rims of 19 +
    // 19 = 38 and 10 + 9 = 19 fit, while 30 + 11 = 41 and 15 + 6 = 21 are one pixel too many.
    RenderTexture picture(40, 20);
    const auto file = eng.Content().Path() / "Image" / "Bar.png";
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    // Without the picture on disk the size cases would have nothing to be measured against, so a
    // failed write ends the test here.
    ASSERT_TRUE(engine::ScreenshotWriter::WritePng(picture, file, error)) << error;

    const struct {
        const char* name;
        const char* image;     // the Image component's extra fields
        const char* expected;  // part of the one error; empty: none
    } cases[] = {
        {"rims that fit", R"("border": {"left": 19, "right": 19, "top": 10, "bottom": 9}, "pixelsPerUnit": 2)", ""},
        {"a negative rim", R"("border": {"left": -2})", "field 'Image.border.left': a rim cannot be negative"},
        {"left and right wider than the picture", R"("border": {"left": 30, "right": 11})",
         "field 'Image.border.right': left and right rims take 41 pixels, more than the 40 of Image/Bar.png"},
        {"top and bottom higher than the picture", R"("border": {"top": 15, "bottom": 6})",
         "field 'Image.border.bottom': top and bottom rims take 21 pixels, more than the 20 of Image/Bar.png"},
        {"no pixels per unit", R"("pixelsPerUnit": 0)", "field 'Image.pixelsPerUnit': must be above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's fields are spliced into the open Image object, after its sprite, and the
        // closing brackets follow them.
        const std::string text =
            std::string(R"({"objects": [{"id": 1, "name": "Panel", "components": [)"
                        R"({"type": "RectTransform"}, {"type": "Image", "sprite": "Image/Bar", )") +
            c.image + "}]}]}";
        std::vector<std::string> errors;
        const engine::Template t = engine::Template::Parse(text, "Prefabs/UI/Test.json", errors);
        // Parsing must report nothing, so that whatever is in the list afterwards comes from
        // Validate.
        ASSERT_TRUE(errors.empty()) << errors.front();
        eng->World().Validate(t, errors);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        // Exactly one error: a bad rim must not be reported twice or under a second field. The
        // assert also guards the errors[0] reads below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Prefabs/UI/Test.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'Panel'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}
