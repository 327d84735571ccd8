#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"

namespace {

using namespace ui_test;
using engine::Rect2D;

class CanvasSystem : public ::testing::Test {
protected:
    engine::World& World() { return eng->World(); }
    engine::UISystem& UI() { return engine::EnsureUI(*eng); }
    void Frame() { eng->StepFrames(1); }

    testing_support::TestEngine eng;
};

void ExpectRect(const Rect2D& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

// A 200x100 node anchored to the canvas's upper right corner, 20 units in from both edges,
// lands where the scaled reference layout says on every screen size.
TEST_F(CanvasSystem, RootCanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    for (const Case c : {Case{720, 1280, 0.5f, 1.0f}, Case{360, 640, 0.5f, 0.5f}, Case{1440, 1280, 0.0f, 2.0f},
                         Case{1440, 1280, 1.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testing_support::TestEngine e;
        e->Input().SetScreenSize(c.width, c.height);
        engine::SceneObject* canvas = AddCanvas(e->World(), "Canvas");
        canvas->GetComponent<engine::Canvas>()->matchWidthOrHeight = c.match;
        engine::SceneObject* node = AddNode(e->World(), canvas, "Corner", {200, 100}, {-20, -20}, {1, 1}, {1, 1});
        e->StepFrames(1);
        EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->ScaleFactor(), c.scale, 1e-4f);
        const float s = c.scale;
        ExpectRect(node->GetComponent<engine::RectTransform>()->ScreenRect(), c.width - 220 * s, c.height - 120 * s,
                   200 * s, 100 * s);
    }
}

// A stretched node follows its parent when the screen changes size; an anchored one keeps
// its anchored position.
TEST_F(CanvasSystem, StretchedAndAnchoredNodesFollowAResize) {
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    engine::SceneObject* view = AddNode(World(), canvas, "View", {0, 0}, {0, 0}, {0, 0});
    auto* vr = view->GetComponent<engine::RectTransform>();
    vr->anchorMin = {0, 0};
    vr->anchorMax = {1, 1};
    vr->SetOffsets({10, 10}, {-10, -10});
    engine::SceneObject* top = AddNode(World(), view, "Top", {100, 50}, {0, -5}, {0.5f, 1.0f}, {0.5f, 1.0f});
    Frame();
    ExpectRect(vr->ScreenRect(), 10, 10, 700, 1260);
    ExpectRect(top->GetComponent<engine::RectTransform>()->ScreenRect(), 310, 1215, 100, 50);
    eng->Input().SetScreenSize(1440, 2560);  // twice as large: scale 2
    Frame();
    ExpectRect(vr->ScreenRect(), 20, 20, 1400, 2520);
    ExpectRect(top->GetComponent<engine::RectTransform>()->ScreenRect(), 620, 2430, 200, 100);
    EXPECT_EQ(top->GetComponent<engine::RectTransform>()->AnchoredPosition(), glm::vec2(0, -5));
}

// The topmost graphic takes the touch: later siblings over earlier ones, canvases by sorting
// order whatever order they were made in; graphics that take no touches, hidden ones and
// those under a group that lets touches through are skipped.
TEST_F(CanvasSystem, RaycastReturnsTheTopmostGraphicThatTakesTouches) {
    engine::SceneObject* top = AddCanvas(World(), "Top", 2);
    engine::SceneObject* bottom = AddCanvas(World(), "Bottom", 0);
    engine::Image* low = AddImage(World(), bottom, "Low", {400, 400});
    engine::Image* first = AddImage(World(), top, "First", {200, 200});
    engine::Image* second = AddImage(World(), top, "Second", {200, 200});
    Frame();
    const glm::vec2 centre{360, 640};
    EXPECT_EQ(UI().Raycast(centre), second);
    std::vector<engine::Graphic*> all;
    UI().RaycastAll(centre, all);
    EXPECT_EQ(all, (std::vector<engine::Graphic*>{second, first, low}));

    second->raycastTarget = false;
    EXPECT_EQ(UI().Raycast(centre), first);
    first->GameObject().SetActive(false);
    EXPECT_EQ(UI().Raycast(centre), low);
    EXPECT_EQ(UI().Raycast({360, 900}), nullptr) << "outside every rectangle";

    first->GameObject().SetActive(true);
    auto* group = top->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(UI().Raycast(centre), low) << "the top canvas lets touches through";
    group->blocksRaycasts = true;
    EXPECT_EQ(UI().Raycast(centre), first);
}

// Press and release on the same button clicks it; a release elsewhere, a button that is not
// interactable (itself or through its group) or one covered by another graphic does not.
TEST_F(CanvasSystem, ButtonsClickOnlyWhenAFingerCouldPressThem) {
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    engine::Image* image = AddImage(World(), canvas, "Button", {200, 100});
    auto* button = image->GameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    const glm::vec2 at{360, 640};

    Tap(*eng, at);
    EXPECT_EQ(clicks, 1);
    Drag(*eng, at, {360, 900});
    EXPECT_EQ(clicks, 1) << "released off the button";
    button->interactable = false;
    Tap(*eng, at);
    EXPECT_EQ(clicks, 1) << "not interactable";
    button->interactable = true;
    auto* group = canvas->AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    Tap(*eng, at);
    EXPECT_EQ(clicks, 1) << "its group is not interactable";
    group->interactable = true;
    AddImage(World(), canvas, "Cover", {400, 400});
    Frame();
    Tap(*eng, at);
    EXPECT_EQ(clicks, 1) << "covered";
}

// A click handler may build a new canvas with a button and destroy its own button; the new
// canvas takes part from the next frame and its button can be clicked.
TEST_F(CanvasSystem, ClickHandlersMayChangeTheTree) {
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    auto* first = AddImage(World(), canvas, "First", {200, 100})->GameObject().AddComponent<engine::Button>();
    int secondClicks = 0;
    first->onClick.AddListener([&] {
        engine::SceneObject* popup = AddCanvas(World(), "Popup", 5);
        auto* second = AddImage(World(), popup, "Second", {200, 100})->GameObject().AddComponent<engine::Button>();
        second->onClick.AddListener([&] { ++secondClicks; });
        World().Destroy(&first->GameObject());
    });
    Frame();
    Tap(*eng, {360, 640});
    EXPECT_EQ(World().Find("First"), nullptr);
    Tap(*eng, {360, 640});
    EXPECT_EQ(secondClicks, 1);
}

// A canvas enabled while the canvas system walks its canvases joins once the walk is over.
TEST_F(CanvasSystem, CanvasesEnabledDuringAWalkJoinAfterIt) {
    struct Spawner : engine::EmptyGraphic {
        engine::World* world = nullptr;
        mutable bool spawned = false;
        void Paint(engine::Canvas2D&, float) const override {
            if (spawned) return;
            spawned = true;
            AddCanvas(*world, "Late");
        }
    };
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    auto* spawner = AddNode(World(), canvas, "Spawner", {10, 10})->AddComponent<Spawner>();
    spawner->world = &World();
    Frame();
    const size_t before = UI().CanvasCount();
    engine::Canvas2D draw;
    UI().Paint(draw);
    EXPECT_EQ(UI().CanvasCount(), before) << "not during the walk";
    EXPECT_EQ(eng->DeferredCount(), 1u);
    eng->RunDeferred();
    EXPECT_EQ(UI().CanvasCount(), before + 1);
}

// A drag moves a scroll view's content within its clamp; a button inside it is not clicked
// by the drag; content outside the masked viewport is neither drawn nor touched.
TEST_F(CanvasSystem, ScrollViewDragsClampsAndClips) {
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    engine::SceneObject* view = AddNode(World(), canvas, "Scroll", {300, 300});
    view->AddComponent<engine::Image>()->color = engine::Color::Black();
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    engine::SceneObject* content = AddNode(World(), view, "Content", {300, 900}, {0, 0}, {0.5f, 1.0f}, {0.5f, 1.0f});
    scroll->content = content->GetComponent<engine::RectTransform>();
    auto* button =
        AddImage(World(), content, "Item", {200, 100}, {0, -100})->GameObject().AddComponent<engine::Button>();
    engine::Image* far = AddImage(World(), content, "Far", {200, 100}, {0, -700});
    for (engine::Graphic* item : {button->targetGraphic.Get(), static_cast<engine::Graphic*>(far)}) {
        auto* r = item->Rect();  // hung from the content's top edge
        const glm::vec2 at = r->AnchoredPosition();
        r->anchorMin = r->anchorMax = {0.5f, 1.0f};
        r->SetAnchoredPosition(at);
    }
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    // The viewport spans y 490..790; content starts at its top edge.
    EXPECT_EQ(UI().Raycast({360, 690}), button->targetGraphic.Get());
    EXPECT_EQ(UI().Raycast({360, 90}), nullptr) << "far item lies below the viewport";

    Drag(*eng, {360, 690}, {360, 890});  // up 200
    EXPECT_EQ(clicks, 0) << "the drag took the gesture";
    EXPECT_NEAR(content->GetComponent<engine::RectTransform>()->AnchoredPosition().y, 200.0f, 0.01f);
    Drag(*eng, {360, 690}, {360, 1290});  // far past the end: clamped to 900 - 300
    EXPECT_NEAR(content->GetComponent<engine::RectTransform>()->AnchoredPosition().y, 600.0f, 0.01f);
    EXPECT_EQ(UI().Raycast({360, 640}), far) << "scrolled into view";
    Drag(*eng, {360, 690}, {360, -1000});
    EXPECT_NEAR(content->GetComponent<engine::RectTransform>()->AnchoredPosition().y, 0.0f, 0.01f);

    engine::Canvas2D draw;
    UI().Paint(draw);
    int clipped = 0;
    for (const auto& c : draw.Commands(engine::CanvasLayer::Bottom))
        if (c.clipped) {
            ++clipped;
            ExpectRect(c.clip, 210, 490, 300, 300);
        }
    EXPECT_EQ(clipped, 2) << "both items are drawn clipped to the viewport";
    Tap(*eng, {360, 690});
    EXPECT_EQ(clicks, 1) << "a plain tap still clicks";
}

TEST_F(CanvasSystem, ToggleGroupKeepsOneOnAndSliderFollowsThePress) {
    engine::SceneObject* canvas = AddCanvas(World(), "Canvas");
    auto* group = AddNode(World(), canvas, "Group", {10, 10})->AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        engine::Image* image =
            AddImage(World(), canvas, "T" + std::to_string(i), {100, 100}, {-200.0f + 200.0f * i, 0});
        auto* t = image->GameObject().AddComponent<engine::Toggle>();
        t->isOn = i == 0;
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Frame();
    Tap(*eng, {560, 640});  // the third
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    Tap(*eng, {560, 640});
    EXPECT_TRUE(toggles[2]->isOn) << "the group keeps one on";

    engine::Image* track = AddImage(World(), canvas, "Slider", {400, 40}, {0, -300});
    auto* slider = track->GameObject().AddComponent<engine::Slider>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    float seen = -1;
    slider->onValueChanged.AddListener([&](float v) { seen = v; });
    Frame();
    Tap(*eng, {160 + 300, 340});           // three quarters along
    EXPECT_FLOAT_EQ(slider->value, 8.0f);  // 7.5 rounded
    EXPECT_FLOAT_EQ(seen, 8.0f);
}

// Calls queued by deferred calls run in the same pass, after the frame's LateUpdate.
TEST(DeferredCalls, RunAtTheDeferredPointAndQueueMore) {
    testing_support::TestEngine eng;
    std::vector<int> order;
    eng->CallDeferred([&] {
        order.push_back(1);
        eng->CallDeferred([&] { order.push_back(3); });
    });
    eng->CallDeferred([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    eng->StepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(eng->DeferredCount(), 0u);
}

// A call that keeps queueing itself is carried into the next frame, never dropped.
TEST(DeferredCalls, EndlessQueueingIsCarriedOver) {
    testing_support::TestEngine eng;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        eng->CallDeferred(again);
    };
    eng->CallDeferred(again);
    engine::LogCapture log;
    eng->StepFrames(1);
    EXPECT_EQ(runs, engine::Engine::kMaxDeferredRounds);
    EXPECT_EQ(eng->DeferredCount(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "deferred"));
    eng->StepFrames(1);
    EXPECT_EQ(runs, 2 * engine::Engine::kMaxDeferredRounds);
}

// Text longer than its box is clipped to the box.
TEST(Canvas2DText, TextIsClippedToItsRectangle) {
    engine::Canvas2D canvas;
    canvas.PushClip({0, 0, 50, 50});
    canvas.DrawText("a long line", {20, 10, 100, 20}, {});
    canvas.PopClip();
    canvas.DrawText("free", {5, 5, 10, 10}, {});
    const auto& cmds = canvas.Commands(engine::CanvasLayer::Bottom);
    ASSERT_EQ(cmds.size(), 2u);
    ExpectRect(cmds[0].clip, 20, 10, 30, 20);
    ExpectRect(cmds[1].clip, 5, 5, 10, 10);
}

}  // namespace
