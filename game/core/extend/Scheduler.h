#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/extend/Callback.h"

// Runs delayed and repeating work on the main thread: frame tasks (after a
// number of frames), timers (after seconds of game time) and updators (every
// frame). Tasks are identified by their callback, so a freshly built callback
// for the same object and method removes what was added earlier.
class Scheduler {
public:
    using OnScheduler = Extend::Event::Callback<>;

    struct FrameScheduler {
        uint32_t ID = 0;
        uint32_t Frame = 0;      // delay and, when looping, period
        uint32_t RealFrame = 0;  // frame number at which it is next due
        bool IsLoop = false;
        OnScheduler Callback;
    };

    struct TimeScheduler {
        uint32_t ID = 0;
        double RealTime = 0.0;  // game time at which it is next due
        float Time = 0.0f;      // delay and, when looping, period
        bool IsLoop = false;
        OnScheduler Callback;
    };

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& Instance();

    void AddFrame(uint32_t frame, bool loop, const OnScheduler& callback);
    void RemoveFrame(const OnScheduler& callback);
    void AddTimer(float time, bool loop, const OnScheduler& callback);
    bool IsAddTimer(float time, bool loop, const OnScheduler& callback) const;
    void RemoveTimer(const OnScheduler& callback);
    void AddUpdator(const OnScheduler& callback);
    void RemoveUpdator(const OnScheduler& callback);

    // Advances one frame: frame tasks, then timers, then updators.
    void Update();

private:
    // Where a walk over one of the lists stands, so that removals made by the
    // callbacks it runs neither skip a task nor run one twice. Indices below
    // `next` are still to be visited (frame tasks and timers walk downwards) or
    // already visited (updators walk upwards); either way a removal below
    // `next` shifts it down by one.
    struct Pass {
        bool active = false;
        std::size_t next = 0;
    };

    template <class Task, class IsDue, class Rearm>
    void RunTasks(std::vector<Task>& tasks, Pass& pass, IsDue isDue, Rearm rearm);
    void RunUpdators();
    template <class List>
    static void EraseAt(List& list, Pass& pass, std::size_t index);

    std::vector<FrameScheduler> _frameDelegates;
    std::vector<TimeScheduler> _timeSchedulers;
    std::vector<OnScheduler> _updateScheduler;
    uint32_t _curFrame = 0;
    uint32_t _curAllotID = 0;

    Pass _framePass;
    Pass _timerPass;
    Pass _updatorPass;
    bool _updating = false;
};
