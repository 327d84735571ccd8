#include "game/ui/framework/UIManager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/UITestKit.h"

namespace {

using ui_game_test::UIFixture;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A screen that records its hooks ("<name>.<hook>").
template <class Base>
class Recorder : public Base {
public:
    explicit Recorder(std::string name, EUICanvas canvas = EUICanvas::Middle)
        : name_(std::move(name)), canvas_(canvas) {}
    EUICanvas GetUICanvas() const override { return canvas_; }
    void OnInitialize(engine::Transform& root) override {
        Base::OnInitialize(root);
        Calls().push_back(name_ + ".init");
    }
    void OnShow(const UIParas& paras) override {
        Calls().push_back(name_ + ".show" + (paras.empty() ? "" : ":" + std::to_string(std::any_cast<int>(paras[0]))));
        if (onShow) onShow();
    }
    void OnClose() override { Calls().push_back(name_ + ".close"); }
    void OnDestory() override { Calls().push_back(name_ + ".destroy"); }
    std::function<void()> onShow;

private:
    std::string name_;
    EUICanvas canvas_;
};

struct TestPanel : Recorder<UIBase> {
    TestPanel() : Recorder("TestPanel") {}
};
struct TestPopup : Recorder<PopAnimUIBase> {
    TestPopup() : Recorder("TestPopup") {}
};
struct TestThin : Recorder<PopAnimUIBase> {
    TestThin() : Recorder("TestThin") {}
};
struct TestTop : Recorder<UIBase> {
    TestTop() : Recorder("TestTop", EUICanvas::Top) {}
};
struct TestBottom : Recorder<UIBase> {
    TestBottom() : Recorder("TestBottom", EUICanvas::Bottom) {}
};
struct TestMissing : Recorder<UIBase> {
    TestMissing() : Recorder("TestMissing") {}
};

using UIFramework::Internal::RegisterUIClass;
const bool kRegisteredUIManagerTest =
    RegisterUIClass<TestPanel>("TestPanel") && RegisterUIClass<TestPopup>("TestPopup") &&
    RegisterUIClass<TestThin>("TestThin") && RegisterUIClass<TestTop>("TestTop") &&
    RegisterUIClass<TestBottom>("TestBottom") && RegisterUIClass<TestMissing>("TestMissing");

std::string FullImage(const std::string& name, const std::string& color, const std::string& extra = "") {
    return R"({ "id": 1, "name": ")" + name + R"(", "components": [ {"type": "RectTransform"} ] },
      { "id": 2, "parent": 1, "name": "Fill", "components": [ {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": ")" +
           color + R"("} )" + extra + R"( ] })";
}

class UIManagerTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Calls().clear();
        const auto& c = eng.Content();
        c.Write("Prefabs/UI/TestPanel.json", R"({"objects": [)" + FullImage("TestPanel", "#808080") +
                                                 R"(, { "id": 3, "parent": 1, "name": "Btn", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "UIButton"} ] } ]})");
        c.Write("Prefabs/UI/TestPopup.json", R"({"objects": [)" + FullImage("TestPopup", "#000000") + R"(,
            { "id": 3, "parent": 1, "name": "Panel", "components": [ {"type": "RectTransform"} ] } ]})");
        c.Write("Prefabs/UI/TestThin.json", R"({"objects": [)" + FullImage("TestThin", "#000000") + "]}");
        c.Write("Prefabs/UI/TestTop.json", R"({"objects": [)" + FullImage("TestTop", "#FF0000") + "]}");
        c.Write("Prefabs/UI/TestBottom.json", R"({"objects": [)" + FullImage("TestBottom", "#0000FF") + "]}");
        BuildRoot();
        Frames(1);
    }
};

// The first show makes and binds the screen before OnShow; a later show after a close
// only shows it again; arguments reach OnShow.
TEST_F(UIManagerTest, FirstShowInitialisesLaterShowsOnlyShow) {
    UI().ShowGameUI("TestPanel", 7);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TestPanel.init", "TestPanel.show:7"}));
    ASSERT_TRUE(UI().IsUIOpened("TestPanel"));
    engine::SceneObject* view = UI().ViewOf("TestPanel");
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_EQ(view->GetTransform().Parent(), UI().MiddleCanvas());
    EXPECT_NE(view->GetComponent<engine::Canvas>(), nullptr) << "every view is its own nested canvas";

    UI().CloseGameUI("TestPanel");
    EXPECT_FALSE(UI().IsTheUIShowing("TestPanel"));
    EXPECT_FALSE(view->ActiveSelf());
    EXPECT_TRUE(UI().IsTheUICurrent("TestPanel")) << "a close does not clear the current name";
    UI().ShowGameUI("TestPanel");
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"TestPanel.init", "TestPanel.show:7", "TestPanel.close", "TestPanel.show"}));
    EXPECT_EQ(UI().ViewOf("TestPanel"), view) << "the view is kept, never made twice";
}

// Showing a screen that is showing brings it to the front and makes it current, nothing more.
TEST_F(UIManagerTest, ShowingAShowingScreenOnlyBringsItToFront) {
    UI().ShowGameUI("TestPanel");
    UI().ShowGameUI("TestPopup");
    EXPECT_EQ(UI().CurrentView_Name(), "TestPopup");
    Calls().clear();
    UI().ShowGameUI("TestPanel", 3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(UI().CurrentView_Name(), "TestPanel");
    const auto& siblings = UI().MiddleCanvas()->Children();
    EXPECT_EQ(siblings.back(), &UI().ViewOf("TestPanel")->GetTransform());
    EXPECT_EQ(UI().ShowingViewCount(), 2);
}

// A pop-up scales in and out over 0.3 s; until its close animation ends it still counts as
// showing, so a show meanwhile only brings it to front and the close still completes.
TEST_F(UIManagerTest, PopupCloseAnimationAndShowDuringClose) {
    UI().ShowGameUI("TestPopup");
    engine::Transform& panel = *UI().ViewOf("TestPopup")->GetTransform().Find("Panel");
    EXPECT_EQ(panel.LocalScale(), glm::vec3(0.0f));
    Seconds(0.4f);
    EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-4f);

    int closed = 0;
    UI().CloseGameUI("TestPopup", [&] { ++closed; });
    Frames(6);
    EXPECT_TRUE(UI().IsTheUIShowing("TestPopup")) << "still closing";
    Calls().clear();
    UI().ShowGameUI("TestPopup");
    EXPECT_TRUE(Calls().empty()) << "only brought to front";
    Seconds(0.4f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(UI().IsTheUIShowing("TestPopup"));
    EXPECT_FALSE(UI().ViewOf("TestPopup")->ActiveSelf());
}

// A pop-up template with fewer than two children shows without animation and closes at once.
TEST_F(UIManagerTest, PopupWithoutPanelClosesAtOnce) {
    UI().ShowGameUI("TestThin");
    int closed = 0;
    UI().CloseGameUI("TestThin", [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(UI().IsTheUIShowing("TestThin"));
}

// Closing a screen that is not showing (hidden, never shown or unknown) never calls back.
TEST_F(UIManagerTest, CloseOfAHiddenScreenDoesNothing) {
    int called = 0;
    UI().CloseGameUI("TestPanel", [&] { ++called; });
    UI().ShowGameUI("TestPanel");
    UI().CloseGameUI("TestPanel");
    UI().CloseGameUI("TestPanel", [&] { ++called; });
    UI().CloseGameUI("NoSuchUI", [&] { ++called; });
    EXPECT_EQ(called, 0);
}

// A Top screen draws and takes touches above Middle and Bottom ones whatever the order shown.
TEST_F(UIManagerTest, TopOverMiddleOverBottom) {
    UI().ShowGameUI("TestTop");
    UI().ShowGameUI("TestPanel");
    UI().ShowGameUI("TestBottom");
    Frames(1);
    engine::Graphic* hit = engine::EnsureUI(*eng).Raycast({10, 10});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GameObject().GetTransform().Parent()->GameObject().Name(), "TestTop");
    UI().CloseGameUI("TestTop");
    Frames(1);
    hit = engine::EnsureUI(*eng).Raycast({10, 10});
    EXPECT_EQ(hit->GameObject().GetTransform().Parent()->GameObject().Name(), "TestPanel");
}

// Unknown names and missing templates are logged with the manager's texts and change nothing
// else; the next show of a screen whose template was missing replaces its screen object.
TEST_F(UIManagerTest, UnknownScreensAndMissingTemplatesAreLogged) {
    engine::LogCapture log;
    UI().ShowGameUI("NoSuchUI");
    EXPECT_TRUE(log.Contains("Can't find ui type with name :NoSuchUI"));
    EXPECT_TRUE(log.Contains("The name of the UIClass [ NoSuchUI ] is not exist"));
    EXPECT_EQ(UI().ShowingViewCount(), 0);

    log.Clear();
    UI().ShowGameUI("TestMissing");
    EXPECT_TRUE(log.Contains("The Game view/ui [ TestMissing ] is not exist"));
    EXPECT_FALSE(UI().IsUILoad("TestMissing"));
    UI().ShowGameUI("TestMissing");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "The conflict in viewDic&uiDic.Skip..."));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "TestMissing.destroy"), 1);
    for (const auto& r : log.Records())
        if (r.message.find("is not exist") != std::string::npos || r.message.find("conflict") != std::string::npos) {
            EXPECT_EQ(r.tag, "Zod");
        }
}

// Destroy removes both halves (after the close animation of a showing pop-up); the closes
// and destroys by canvas reach only that canvas's screens.
TEST_F(UIManagerTest, DestroyAndCloseByCanvas) {
    UI().ShowGameUI("TestPanel");
    UI().ShowGameUI("TestTop");
    UI().ShowGameUI("TestPopup");
    UI().CloseAllGameUIInCanvas(EUICanvas::Middle);
    EXPECT_TRUE(UI().IsTheUIShowing("TestTop"));
    EXPECT_FALSE(UI().IsTheUIShowing("TestPanel"));
    EXPECT_TRUE(UI().IsTheUIShowing("TestPopup")) << "its close is animating";
    Seconds(0.4f);
    EXPECT_FALSE(UI().IsTheUIShowing("TestPopup"));

    UI().ShowGameUI("TestPopup");
    Seconds(0.4f);
    UI().DestoryGameUI("TestPopup");
    EXPECT_TRUE(UI().IsUILoad("TestPopup")) << "removed after the close animation";
    Seconds(0.4f);
    EXPECT_FALSE(UI().IsUILoad("TestPopup"));
    EXPECT_FALSE(UI().IsUIOpened("TestPopup"));

    UI().DestroyAllGameUIInCanvas(EUICanvas::Top);
    EXPECT_FALSE(UI().IsUILoad("TestTop"));
    EXPECT_TRUE(UI().IsUILoad("TestPanel"));
    engine::LogCapture log;
    UI().DestoryGameUI("TestTop");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TestTop"));
    UI().DestroyAllGameUI();
    EXPECT_FALSE(UI().IsUILoad("TestPanel"));
}

// A screen shown from inside a button's click handler is shown and can be used at once.
TEST_F(UIManagerTest, ShowFromInsideAClickHandler) {
    UI().ShowGameUI("TestPanel");
    Frames(1);
    auto* button = UI().ViewOf("TestPanel")->GetTransform().Find("Btn")->GameObject().GetComponent<UIButton>();
    ASSERT_NE(button, nullptr);
    button->onClick.AddListener([this] {
        UI().CloseGameUI("TestPanel");
        UI().ShowGameUI("TestTop");
    });
    Tap({360, 640});
    EXPECT_TRUE(UI().IsTheUIShowing("TestTop"));
    EXPECT_FALSE(UI().IsTheUIShowing("TestPanel"));
    EXPECT_EQ(UI().ShownHistory(), (std::vector<std::string>{"TestPanel", "TestTop"}));
}

// A second tap within the 0.5 s cool-down is ignored; after it the button works again; the
// click sound plays before the screen's handler runs.
TEST_F(UIManagerTest, ButtonCoolDown) {
    UI().ShowGameUI("TestPanel");
    Frames(1);
    auto* button = UI().ViewOf("TestPanel")->GetTransform().Find("Btn")->GameObject().GetComponent<UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({360, 640});
    Frames(10);
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    Seconds(0.5f);
    Tap({360, 640});
    EXPECT_EQ(clicks, 2);

    button->SetCDTimer(0.0f);
    Seconds(0.5f);  // the cool-down already running ends as set
    Tap({360, 640});
    Tap({360, 640});
    EXPECT_EQ(clicks, 4) << "no cool-down at 0";
}

}  // namespace

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIWidgets.h"

namespace {

struct TestFade : UIFadeAnim {};
const bool kFadeRegistered = UIFramework::Internal::RegisterUIClass<TestFade>("TestFade");

// A fading screen starts transparent and is opaque after 0.4 s.
TEST_F(UIManagerTest, FadeScreenFadesIn) {
    eng.Content().Write("Prefabs/UI/TestFade.json", R"({"objects": [{"id": 1, "name": "TestFade", "components": [
        {"type": "RectTransform"}, {"type": "CanvasGroup"}]}]})");
    UI().ShowGameUI("TestFade");
    auto* group = UI().ViewOf("TestFade")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0.0f);
    Seconds(0.5f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
}

// The gradient replaces the colours top to bottom and keeps the graphic's opacity; UIText
// greys text and outline and returns to the colours it woke with.
TEST_F(UIManagerTest, GradientAndGreyText) {
    Gradient g;
    g.topColor = {1, 0, 0, 1};
    g.bottomColor = {0, 0, 1, 1};
    engine::Color top{1, 1, 1, 0.5f}, bottom = top;
    g.ModifyColors(top, bottom);
    EXPECT_EQ(top, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(bottom, (engine::Color{0, 0, 1, 0.5f}));

    engine::SceneObject* o = eng->World().CreateObject("Label", UI().TopCanvas());
    o->AddComponent<engine::RectTransform>();
    auto* label = o->AddComponent<engine::Text>();
    label->color = {1, 1, 0, 1};
    auto* outline = o->AddComponent<engine::Outline>();
    outline->effectColor = {0, 0, 0, 1};
    auto* grey = o->AddComponent<UIText>();
    grey->outlineColor.gray = {0.3f, 0.3f, 0.3f, 1};
    grey->SetGray(true);
    EXPECT_EQ(label->color, grey->colorGray);
    EXPECT_EQ(outline->effectColor, grey->outlineColor.gray);
    grey->SetGray(false);
    EXPECT_EQ(label->color, (engine::Color{1, 1, 0, 1}));
    EXPECT_EQ(outline->effectColor, (engine::Color{0, 0, 0, 1}));
}

}  // namespace
