#pragma once
#include <cstddef>
#include <cstdint>

#include "app/Recording.h"
#include "engine/Engine.h"

namespace app {

// Records or replays a run on the engine's input path and the app's frame loop.
//
// Both ways the local clock is pinned to the recording's start and moves with game time (whole
// seconds of unscaled frame time), so a run that reads the date reads the same dates again.
// Recording: every event the frame takes from the input queue is kept with its frame number
// (the window's mouse and keys, the bot's drags and taps alike), and the frame loop hands in
// each frame's time. Replaying: at the end of each frame the next frame's recorded events go
// into the queue, so the next frame takes exactly what the recorded one took; a recorded
// window close ends the run at the same frame; the frame loop asks for each frame's time.
class RecordingSystem : public engine::EngineSystem, private engine::InputListener {
public:
    enum class Mode { Record, Replay };
    RecordingSystem(engine::Engine& engine, Recording& recording, Mode mode);
    ~RecordingSystem() override;

    // The frame time to step the next frame with (replay), or the one it stepped with (record).
    float NextFrameTime(float live);
    void EndFrame() override;
    // Record: the window was closed at the end of the last frame.
    void NoteClose();

private:
    void OnInputApplied(const engine::InputEvent& event) override;
    void FeedFrame(int64_t frame);

    engine::Engine& engine_;
    Recording& recording_;
    Mode mode_;
    size_t nextEvent_ = 0;
    size_t timeRun_ = 0;
    int64_t timeUsed_ = 0;
    double clockCarry_ = 0.0;
};

}  // namespace app
