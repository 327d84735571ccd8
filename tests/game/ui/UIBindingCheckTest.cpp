// The check of a screen template against its screen's binding table, on small templates of a
// screen registered here.
#include "game/ui/framework/UIBindingCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "support/TestEngine.h"

namespace {

// Checks a small registered screen against templates built as JSON text in memory. TemplateText
// assembles the objects, Check parses them and runs the template check, and the tests compare the
// collected messages. Broken requirements are expected among the errors, absent optional parts
// among the notes. The node names in TemplateText have to match the paths in the binding table,
// except where a test renames the panel on purpose.
class TestBoundScreen : public UIBase {
public:
    // Rows without a stated need are expected to act as required. Btn_Plain names its component
    // itself, so a plain Button is enough there, while Btn_Go needs a UIButton. The empty path of
    // the last row means the view root. The expected messages below follow the order of these
    // rows.
    static constexpr UIBinding kBindings[] = {
        {"Btn_Go", "Panel/Go", UIBindKind::Btn},
        {"Btn_Plain", "Panel/Plain", UIBindKind::Gobj, UIBindNeed::Required, "Button"},
        {"Txt_Label", "Panel/Label", UIBindKind::Txt},
        {"Gobj_Deco", "Deco", UIBindKind::Gobj, UIBindNeed::Optional},
        {"anim", "", UIBindKind::Tran, UIBindNeed::Optional, "Animator"},
    };
};
// Registration runs as the initializer of this constant, so it is done before main starts the
// tests.
const bool kRegistered =
    UIFramework::Internal::RegisterUIClass<TestBoundScreen>("TestBoundScreen", TestBoundScreen::kBindings);

// A template of the screen: the root (with `rootComponents`), "Panel" with its three children
// carrying the given components, and "Deco" when asked for.
std::string TemplateText(const std::string& rootComponents, const std::string& go, const std::string& plain,
                         const std::string& label, bool deco, const std::string& panelName = "Panel") {
    // Parent 0 marks the root and leaves the "parent" key out. The components go in as raw JSON,
    // so a caller passes comma-separated objects, or an empty string for an empty list.
    auto object = [](int id, int parent, const std::string& name, const std::string& components) {
        return "{\"id\": " + std::to_string(id) + (parent ? ", \"parent\": " + std::to_string(parent) : "") +
               ", \"name\": \"" + name + "\", \"components\": [" + components + "]}";
    };
    // Children are tied to the panel by its id 2, not by its name. Another `panelName` therefore
    // keeps the tree whole but turns "Panel/Go" into "Panel2/Go". The array stays open here so
    // that Deco can still be appended.
    std::string text = "{\"objects\": [" + object(1, 0, "TestBoundScreen", rootComponents) + ", " +
                       object(2, 1, panelName, "") + ", " + object(3, 2, "Go", go) + ", " +
                       object(4, 2, "Plain", plain) + ", " + object(5, 2, "Label", label);
    if (deco) text += ", " + object(6, 1, "Deco", "");
    return text + "]}";
}

struct Checked {
    std::vector<std::string> errors, notes;
};

Checked Check(testing_support::TestEngine& eng, const std::string& text) {
    Checked c;
    const engine::Template t = engine::Template::Parse(text, "Prefabs/UI/TestBoundScreen.json", c.errors);
    // Parsing and checking share one error list, so it is tested in between to tell a malformed
    // template from a binding error. The streamed front() is evaluated only when the list is not
    // empty.
    EXPECT_TRUE(c.errors.empty()) << c.errors.front();
    // Decodes makes the check read the image itself, which the broken PNG in the last test relies
    // on.
    UIBindingCheck::CheckScreenTemplate("TestBoundScreen", t, eng->Resources(), UIBindingCheck::SpriteCheck::Decodes,
                                        c.errors, c.notes);
    return c;
}

constexpr const char* kFile = "Prefabs/UI/TestBoundScreen.json: TestBoundScreen ";
const std::string kUIButton = R"({"type": "UIButton"})";
const std::string kText = R"({"type": "Text"})";

}  // namespace

TEST(UIBindingCheck, ScreensWithATableAreChecked) {
    ASSERT_TRUE(kRegistered);
    const std::vector<std::string> screens = UIBindingCheck::CheckedScreens();
    // Searched for rather than compared as a whole list, because the game's own screens are in it
    // too.
    EXPECT_NE(std::find(screens.begin(), screens.end(), "TestBoundScreen"), screens.end());
    EXPECT_NE(std::find(screens.begin(), screens.end(), "GameOverUI"), screens.end());
    EXPECT_EQ(UIBindingCheck::TemplateFile("MenuUI"), "Prefabs/UI/MenuUI.json");
}

// Each node is looked for as the screen's binder looks for it, and asked for the component as the
// screen's GetComponent asks: a UIButton is also the plain Button an entry names.
TEST(UIBindingCheck, RequiredNodesAreErrorsAndOptionalOnesNotes) {
    testing_support::TestEngine eng;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;
        std::vector<std::string> notes;
    };
    // The cases tell a node without its component from a node that is not there, as the messages
    // word these differently. In the second case the same plain Button fails for Go but passes for
    // Plain. In the last one Deco and the Animator hang on the root, so the renamed panel does not
    // touch them and no notes appear.
    const Case cases[] = {
        {"complete", TemplateText(R"({"type": "Animator"})", kUIButton, kUIButton, kText, true), {}, {}},
        {"plain button where a UIButton is bound",
         TemplateText(R"({"type": "Animator"})", R"({"type": "Button"})", R"({"type": "Button"})", kText, true),
         {std::string(kFile) + "needs a Button at \"Panel/Go\" (the node has no UIButton)"},
         {}},
        {"components and optional nodes missing",
         TemplateText("", "", "", R"({"type": "Image"})", false),
         {std::string(kFile) + "needs a Button at \"Panel/Go\" (the node has no UIButton)",
          std::string(kFile) + "needs a Button at \"Panel/Plain\" (the node has no Button)",
          std::string(kFile) + "needs a Text at \"Panel/Label\" (the node has no Text)"},
         {std::string(kFile) + "can use a node at \"Deco\" (missing; optional, the screen works without it)",
          std::string(kFile) +
              "can use an Animator on the view root (the node has no Animator; optional, the screen works without it)"}},
        {"a renamed parent loses its children",
         TemplateText(R"({"type": "Animator"})", kUIButton, kUIButton, kText, true, "Panel2"),
         {std::string(kFile) + "needs a Button at \"Panel/Go\" (missing)",
          std::string(kFile) + "needs a Button at \"Panel/Plain\" (missing)",
          std::string(kFile) + "needs a Text at \"Panel/Label\" (missing)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Checked checked = Check(eng, c.text);
        EXPECT_EQ(checked.errors, c.errors);
        EXPECT_EQ(checked.notes, c.notes);
    }
}

// Every sprite a screen template names must be there, and at start-up decode; each reference is
// named by object and field.
TEST(UIBindingCheck, SpritesTheTemplateNamesMustLoad) {
    testing_support::TestEngine eng;
    // The eight bytes are a valid PNG signature, but no image data follows. The file is thus found
    // and fails only on decoding, unlike Image/Gone, which is never written.
    eng.Content().Write("Image/Broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage garbage garbage");
    // Both nodes keep the component their binding asks for, so the sprite errors are the only ones
    // left.
    const std::string label = R"({"type": "Text"}, {"type": "Image", "sprite": "Image/Gone"})";
    const std::string go = R"({"type": "UIButton"}, {"type": "Image", "sprite": "Image/Broken"})";
    const Checked checked = Check(eng, TemplateText(R"({"type": "Animator"})", go, kUIButton, label, true));
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(checked.errors.size(), 2u) << ::testing::PrintToString(checked.errors);
    // rfind with position 0 matches only at the start, so this is a prefix test: whatever the
    // message adds after "not a readable image" is left open.
    EXPECT_EQ(checked.errors[0].rfind("Prefabs/UI/TestBoundScreen.json: object 'TestBoundScreen/Panel/Go': field "
                                      "'Image.sprite': sprite Image/Broken: Image/Broken.png: not a readable image",
                                      0),
              0u)
        << checked.errors[0];
    EXPECT_EQ(checked.errors[1],
              "Prefabs/UI/TestBoundScreen.json: object 'TestBoundScreen/Panel/Label': field "
              "'Image.sprite': sprite Image/Gone: no file Image/Gone.png under the content folder");
}
