#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"

using engine::Input;
using engine::InputEvent;
using engine::InputEventKind;

namespace {

struct Seen : engine::InputListener {
    int frame = 0;
    std::vector<std::pair<int, InputEventKind>> events;
    void OnInputApplied(const InputEvent& e) override { events.emplace_back(frame, e.kind); }
};

}  // namespace

// A listener hears each event in the frame that takes it: a press and release injected together
// are taken over two frames, so a recording must keep the later frame for the release.
TEST(InputListener, HearsEachEventInTheFrameThatTakesIt) {
    Input input;
    Seen seen;
    input.SetListener(&seen);
    input.InjectTouchDown({10, 10});
    input.InjectTouchUp({12, 10});
    input.Inject({InputEventKind::KeyDown, {}, engine::Key::F5});
    for (seen.frame = 1; seen.frame <= 3; ++seen.frame) input.BeginFrame();
    const std::vector<std::pair<int, InputEventKind>> expected = {
        {1, InputEventKind::TouchDown}, {2, InputEventKind::TouchUp}, {2, InputEventKind::KeyDown}};
    EXPECT_EQ(seen.events, expected);
    EXPECT_TRUE(input.GetKey(engine::Key::F5)) << "Inject takes any event";

    input.SetListener(nullptr);
    input.InjectPointer({1, 1});
    input.BeginFrame();
    EXPECT_EQ(seen.events.size(), expected.size()) << "no listener, nothing heard";
}
