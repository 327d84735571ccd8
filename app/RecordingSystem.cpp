#include "app/RecordingSystem.h"

#include <cmath>

namespace app {

namespace {
// Events and frame times a recording usually holds; reserved so recording rarely grows the
// lists mid-run.
constexpr size_t kReservedEvents = 8192;
constexpr size_t kReservedFrameTimes = 16384;
}  // namespace

RecordingSystem::RecordingSystem(engine::Engine& engine, Recording& recording, Mode mode)
    : engine_(engine), recording_(recording), mode_(mode) {
    engine_.Clock().SetFixed(recording_.clockStart);
    if (mode_ == Mode::Record) {
        recording_.events.reserve(kReservedEvents);
        recording_.frameTimes.reserve(kReservedFrameTimes);
        engine_.Input().SetListener(this);
    } else {
        FeedFrame(engine_.Time().frameCount + 1);
    }
}

RecordingSystem::~RecordingSystem() {
    if (mode_ == Mode::Record) engine_.Input().SetListener(nullptr);
}

float RecordingSystem::NextFrameTime(float live) {
    if (mode_ == Mode::Record) {
        recording_.AddFrameTime(live);
        return live;
    }
    // Past the recorded frames (a replay that went another way) the last frame time holds.
    while (timeRun_ < recording_.frameTimes.size() && timeUsed_ >= recording_.frameTimes[timeRun_].count) {
        ++timeRun_;
        timeUsed_ = 0;
    }
    if (timeRun_ >= recording_.frameTimes.size())
        return recording_.frameTimes.empty() ? live : recording_.frameTimes.back().seconds;
    ++timeUsed_;
    return recording_.frameTimes[timeRun_].seconds;
}

void RecordingSystem::OnInputApplied(const engine::InputEvent& event) {
    recording_.events.push_back({engine_.Time().frameCount, false, event});
}

void RecordingSystem::NoteClose() {
    Recording::Event close;
    close.frame = engine_.Time().frameCount;
    close.close = true;
    recording_.events.push_back(close);
}

void RecordingSystem::FeedFrame(int64_t frame) {
    auto& events = recording_.events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame < frame) {
        // A close belongs to the end of its frame, which has just ended.
        if (events[nextEvent_].close) engine_.RequestQuit();
        ++nextEvent_;
    }
    for (; nextEvent_ < events.size() && events[nextEvent_].frame == frame && !events[nextEvent_].close; ++nextEvent_)
        engine_.Input().Inject(events[nextEvent_].input);
}

void RecordingSystem::EndFrame() {
    // The clock follows game time in whole seconds.
    clockCarry_ += engine_.Time().unscaledDeltaTime;
    if (clockCarry_ >= 1.0) {
        const double whole = std::floor(clockCarry_);
        engine_.Clock().Advance(static_cast<int64_t>(whole));
        clockCarry_ -= whole;
    }
    if (mode_ == Mode::Replay) FeedFrame(engine_.Time().frameCount + 1);
}

}  // namespace app
