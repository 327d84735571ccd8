#include "game/core/extend/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// Marks a pass active for its lifetime, also when a callback throws.
class PassScope {
public:
    PassScope(bool& active, std::size_t& next, std::size_t start) : active_(active) {
        active_ = true;
        next = start;
    }
    ~PassScope() { active_ = false; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    bool& active_;
};

template <class List, class Pred>
std::size_t FindFirst(const List& list, Pred pred) {
    return static_cast<std::size_t>(std::find_if(list.begin(), list.end(), pred) - list.begin());
}

}  // namespace

Scheduler& Scheduler::Instance() {
    static Scheduler instance;
    return instance;
}

template <class List>
void Scheduler::EraseAt(List& list, Pass& pass, std::size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (pass.active && index < pass.next) --pass.next;
}

void Scheduler::AddFrame(uint32_t frame, bool loop, const OnScheduler& callback) {
    if (!callback) return;
    ++_curAllotID;
    _frameDelegates.push_back(FrameScheduler{_curAllotID, frame, _curFrame + frame, loop, callback});
}

void Scheduler::RemoveFrame(const OnScheduler& callback) {
    const std::size_t at = FindFirst(_frameDelegates, [&](const FrameScheduler& t) { return t.Callback == callback; });
    if (at < _frameDelegates.size()) EraseAt(_frameDelegates, _framePass, at);
}

void Scheduler::AddTimer(float time, bool loop, const OnScheduler& callback) {
    if (!callback) return;
    if (IsAddTimer(time, loop, callback)) return;  // the existing timer keeps its due time
    ++_curAllotID;
    _timeSchedulers.push_back(TimeScheduler{_curAllotID, engine::CurrentTime().time + time, time, loop, callback});
}

bool Scheduler::IsAddTimer(float time, bool loop, const OnScheduler& callback) const {
    return std::any_of(_timeSchedulers.begin(), _timeSchedulers.end(), [&](const TimeScheduler& t) {
        return t.Callback == callback && t.Time == time && t.IsLoop == loop;
    });
}

void Scheduler::RemoveTimer(const OnScheduler& callback) {
    if (!callback) return;
    const std::size_t at = FindFirst(_timeSchedulers, [&](const TimeScheduler& t) { return t.Callback == callback; });
    if (at < _timeSchedulers.size()) EraseAt(_timeSchedulers, _timerPass, at);
}

void Scheduler::AddUpdator(const OnScheduler& callback) {
    if (!callback) return;
    _updateScheduler.push_back(callback);
}

void Scheduler::RemoveUpdator(const OnScheduler& callback) {
    const std::size_t at = FindFirst(_updateScheduler, [&](const OnScheduler& c) { return c == callback; });
    if (at < _updateScheduler.size()) EraseAt(_updateScheduler, _updatorPass, at);
}

void Scheduler::Update() {
    if (_updating) {
        engine::Log::Error("Scheduler.Update called from a scheduled callback; ignored");
        return;
    }
    _updating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_updating};

    ++_curFrame;
    RunTasks(
        _frameDelegates, _framePass, [this](const FrameScheduler& t) { return t.RealFrame <= _curFrame; },
        [](FrameScheduler& t) { t.RealFrame += t.Frame; });
    RunTasks(
        _timeSchedulers, _timerPass, [](const TimeScheduler& t) { return t.RealTime <= engine::CurrentTime().time; },
        // From the previous due time, so a timer that fell behind catches up one period per frame.
        [](TimeScheduler& t) { t.RealTime += t.Time; });
    RunUpdators();
}

// Newest first over the tasks present when the pass starts; tasks added by the
// callbacks wait for the next Update.
template <class Task, class IsDue, class Rearm>
void Scheduler::RunTasks(std::vector<Task>& tasks, Pass& pass, IsDue isDue, Rearm rearm) {
    PassScope scope(pass.active, pass.next, tasks.size());
    while (pass.next > 0) {
        --pass.next;  // the task being run sits at pass.next from here on
        if (!isDue(tasks[pass.next])) continue;
        const uint32_t id = tasks[pass.next].ID;
        const OnScheduler callback = tasks[pass.next].Callback;  // the list may grow and move during the call
        callback();
        // Unless the callback removed it, the task is still at pass.next.
        if (pass.next >= tasks.size() || tasks[pass.next].ID != id) continue;
        if (tasks[pass.next].IsLoop) rearm(tasks[pass.next]);
        else EraseAt(tasks, pass, pass.next);
    }
}

// Oldest first, including updators added during the pass.
void Scheduler::RunUpdators() {
    PassScope scope(_updatorPass.active, _updatorPass.next, 0);
    while (_updatorPass.next < _updateScheduler.size()) {
        const OnScheduler callback = _updateScheduler[_updatorPass.next];
        ++_updatorPass.next;
        callback();
    }
}
