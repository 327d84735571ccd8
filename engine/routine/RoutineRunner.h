#pragma once
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;

using RoutineId = uint64_t;  // 0 is never a running routine

// Runs routines for components. A routine runs at once up to its first wait;
// `NextFrame` resumes it in the next frame after the Updates (the systems'
// AfterUpdate step), `WaitForEndOfFrame` at the end of the current frame after
// rendering (EndFrame; asked for between frames or during EndFrame, the end of
// the next frame). A routine stops, without running further, once its owner is
// being destroyed; an exception inside one is logged and ends it.
class RoutineRunner final : public EngineSystem {
public:
    explicit RoutineRunner(const GameTime& time);
    ~RoutineRunner() override;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // The id of the running routine, or 0 when it ended before its first wait
    // (or could not start: an empty routine, an owner being destroyed).
    RoutineId Start(Component& owner, Routine routine);
    // True when it was running. A routine that stops itself ends at its next wait.
    bool Stop(RoutineId id);
    int StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    int Count() const;

    void AfterUpdate(float dt) override;
    void EndFrame() override;

private:
    struct Entry {
        RoutineId id = 0;
        Ref<Component> owner;
        Routine::Handle handle;
        RoutineWait wait = RoutineWait::None;
        int64_t dueFrame = 0;
        bool stopRequested = false;
        bool done = false;
    };
    void Resume(size_t index);
    void Finish(Entry& e);
    void ResumeDue(RoutineWait kind);
    void Compact();
    int64_t DueFrame(RoutineWait wait) const;

    const GameTime& time_;
    std::vector<Entry> entries_;  // in start order; finished ones until compacted
    RoutineId nextId_ = 1;
    RoutineId running_ = 0;
    int64_t lastEndFrame_ = -1;
    int iterating_ = 0;
};

// The engine's routine runner, added on first use.
RoutineRunner& EnsureRoutines(Engine& engine);

// On the current engine's runner.
RoutineId StartRoutine(Component& owner, Routine routine);
bool StopRoutine(RoutineId id);
int StopAllRoutines(const Component& owner);

}  // namespace engine
