/*
 * Feeds events into an Input object frame by frame and checks the touches, keys and pointer it
 * then reports. Table tests pass rows to Play, which injects a row's events, begins the frame and
 * compares, because injected events count only from the next BeginFrame. The other tests drive
 * Input directly to check values that the rows have no column for, and to watch a filter and a
 * listener together.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"

using namespace engine;

namespace {

struct Frame {
    std::function<void(Input&)> inject;
    int touches;
    TouchPhase phase;  // of the first touch, when there is one
    bool keyDown;
};

// One Input lives through all the rows, so each row builds on the state left by the one before and
// the order of rows matters.
void Play(const std::vector<Frame>& frames) {
    Input in;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A nullptr row gives an empty std::function, which would throw if called. The frame still
        // begins, so such a row checks what happens with no new events.
        if (frames[i].inject) frames[i].inject(in);
        in.BeginFrame();
        EXPECT_EQ(in.TouchCount(), frames[i].touches) << "frame " << i;
        // A wrong count is already reported above, so the phase is read only when a touch exists
        // and one was expected. In rows with 0 touches the phase is a filler.
        if (in.TouchCount() > 0 && frames[i].touches > 0) {
            EXPECT_EQ(static_cast<int>(in.GetTouch(0).phase), static_cast<int>(frames[i].phase)) << "frame " << i;
        }
        EXPECT_EQ(in.GetKeyDown(Key::Escape), frames[i].keyDown) << "frame " << i;
    }
}

}  // namespace

TEST(Input, TouchPhasesAcrossFrames) {
    Play({
        {[](Input& in) {
             in.InjectTouchDown({10, 10});
         },
         1, TouchPhase::Began, false},
        {nullptr, 1, TouchPhase::Stationary, false},
        {[](Input& in) {
             in.InjectTouchMove({20, 10});
         },
         1, TouchPhase::Moved, false},
        {[](Input& in) {
             in.InjectTouchUp({20, 10});
         },
         1, TouchPhase::Ended, false},
        {nullptr, 0, TouchPhase::Began, false},
    });
}

// Both events go in before the first frame, yet the release waits for the second, so the game sees
// Began and then Ended instead of missing the tap.
TEST(Input, ATapWithinOneFrameIsSeenOverTwo) {
    Play({
        {[](Input& in) {
             in.InjectTouchDown({5, 5});
             in.InjectTouchUp({5, 5});
         },
         1, TouchPhase::Began, false},
        {nullptr, 1, TouchPhase::Ended, false},
        {nullptr, 0, TouchPhase::Began, false},
    });
}

TEST(Input, CancelAndBackKey) {
    Play({
        {[](Input& in) {
             in.InjectTouchDown({1, 1});
             in.InjectKeyPress(Key::Escape);
         },
         1, TouchPhase::Began, true},
        {[](Input& in) { in.InjectTouchCancel(); }, 1, TouchPhase::Canceled, false},
        {nullptr, 0, TouchPhase::Began, false},
    });
}

TEST(Input, DeltaAndPointer) {
    Input in;
    in.InjectTouchDown({100, 100});
    in.BeginFrame();
    in.InjectTouchMove({110, 100});
    in.InjectTouchMove({130, 90});
    in.BeginFrame();
    // The delta spans the whole frame, not the last move: (100,100) to (130,90) gives (30,-10),
    // and the stop at (110,100) leaves no trace.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(130, 90));
    // No mouse event was injected: a held touch also reads as the mouse button.
    EXPECT_TRUE(in.GetMouseButton());
    in.SetScreenSize(1080, 1920);
    EXPECT_EQ(in.ScreenWidth(), 1080);
}

// A filter that takes events: they reach the listener (a recording keeps them) but not the
// frame's input, and a touch held when it starts taking ends as cancelled.
TEST(Input, AFilterTakesEventsFromTheGameButNotFromTheRecording) {
    struct Taker : InputFilter {
        bool taking = false;
        bool TakesInput(const InputEvent&) override { return taking; }
        bool TakingAll() const override { return taking; }
    } taker;
    struct Seen : InputListener {
        int events = 0;
        void OnInputApplied(const InputEvent&) override { ++events; }
    } seen;
    Input in;
    in.SetFilter(&taker);
    in.SetListener(&seen);
    in.InjectTouchDown({10, 10});
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    taker.taking = true;
    EXPECT_TRUE(in.Blocked());
    in.InjectTouchMove({30, 10});
    in.InjectKeyDown(Key::Escape);
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.GetTouch(0).position.x, 10.0f) << "the move was taken";
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
    // The down, the taken move and the taken key make three. The cancel that ended the held touch
    // was not injected and is not heard.
    EXPECT_EQ(seen.events, 3);
    taker.taking = false;
    in.InjectTouchDown({5, 5});
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_FALSE(in.Blocked());
}
