/*
 * Drives coroutines on behalf of components, with one entry per routine, and resumes each when the
 * wait it asked for falls due. Start appends an entry and runs it through Resume, which reads the
 * wait from the coroutine's promise and either finishes the entry or gives it a due frame;
 * AfterUpdate and EndFrame later hand due entries to Resume again. Finishing only marks an entry,
 * because indices into the vector are held while a routine runs; Compact erases marked entries
 * once no routine and no pass is under way.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/object/Component.h"

namespace engine {

RoutineRunner::RoutineRunner(const GameTime& time) : time_(time) {}

RoutineRunner::~RoutineRunner() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

// With frameCount 10 and the last end of frame at 9, an end-of-frame wait is due at 10; once
// EndFrame has recorded 10 it is due at 11. A next-frame wait made in frame 10 is due at 11, so
// the AfterUpdate of frame 10 passes it over.
int64_t RoutineRunner::DueFrame(RoutineWait wait) const {
    const int64_t frame = time_.frameCount;
    if (wait == RoutineWait::NextFrame) return frame + 1;
    // This frame's end unless it has already begun (or passed).
    return lastEndFrame_ >= frame ? frame + 1 : frame;
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (owner.IsDestroying()) {
        Log::Warning("routine", owner.ToString() + ": no routine starts on a component being destroyed");
        return 0;
    }
    Entry e;
    e.id = nextId_++;
    e.owner = Ref<Component>(&owner);
    e.handle = routine.Release();
    entries_.push_back(std::move(e));
    // An index, not a reference, is kept across Resume: the routine may start others, which can
    // reallocate the vector. The index itself holds because Compact waits until running_ and
    // iterating_ are both zero.
    const size_t index = entries_.size() - 1;
    const RoutineId id = entries_[index].id;
    Resume(index);
    const bool running = !entries_[index].done;
    if (iterating_ == 0 && running_ == 0) Compact();
    return running ? id : 0;
}

void RoutineRunner::Resume(size_t index) {
    // Entries may be added while the routine runs, so the entry is looked up again afterwards.
    const Routine::Handle handle = entries_[index].handle;
    // Saved and put back because a routine may start another from inside its own run; Stop
    // compares running_ with the id to tell a routine that is stopping itself.
    const RoutineId previous = running_;
    running_ = entries_[index].id;
    handle.resume();
    running_ = previous;
    Entry& e = entries_[index];
    Routine::promise_type& promise = handle.promise();
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {}
        Component* owner = e.owner.Get();
        Log::Error("routine",
                   (owner ? owner->ToString() : std::string("a destroyed component")) + ": a routine failed: " + what);
        // The message was copied out first, since Finish destroys the coroutine frame and the
        // promise with it.
        Finish(e);
        return;
    }
    if (handle.done() || e.stopRequested || promise.wait == RoutineWait::None) {
        Finish(e);
        return;
    }
    e.wait = promise.wait;
    e.dueFrame = DueFrame(promise.wait);
}

void RoutineRunner::Finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.done = true;
}

void RoutineRunner::ResumeDue(RoutineWait kind) {
    const int64_t frame = time_.frameCount;
    ++iterating_;
    // Routines started meanwhile are past their first run and wait for a later point.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.done || e.wait != kind || e.dueFrame > frame) continue;
        if (!e.owner.IsAlive()) {
            Finish(e);
            continue;
        }
        Resume(i);
    }
    --iterating_;
    if (iterating_ == 0 && running_ == 0) Compact();
}

void RoutineRunner::AfterUpdate(float) { ResumeDue(RoutineWait::NextFrame); }

void RoutineRunner::EndFrame() {
    // Recorded before the resumes, so a routine that waits for the end of frame again from here
    // gets the next frame as its due frame.
    lastEndFrame_ = time_.frameCount;
    ResumeDue(RoutineWait::EndOfFrame);
}

bool RoutineRunner::Stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id != id || e.done) continue;
        if (running_ == id) {
            e.stopRequested = true;  // cannot destroy a coroutine while it runs
        } else {
            Finish(e);
        }
        return true;
    }
    return false;
}

int RoutineRunner::StopAll(const Component& owner) {
    int count = 0;
    for (Entry& e : entries_) {
        if (e.done || e.stopRequested || !(e.owner == &owner)) continue;
        if (running_ == e.id) e.stopRequested = true;
        else Finish(e);
        ++count;
    }
    return count;
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return !e.done && !e.stopRequested;
    return false;
}

int RoutineRunner::Count() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (!e.done && !e.stopRequested) ++n;
    return n;
}

void RoutineRunner::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.done; }),
                   entries_.end());
}

RoutineRunner& EnsureRoutines(Engine& engine) {
    if (RoutineRunner* r = engine.GetSystem<RoutineRunner>()) return *r;
    return engine.AddSystem<RoutineRunner>(engine.Time());
}

RoutineId StartRoutine(Component& owner, Routine routine) {
    return EnsureRoutines(Engine::Current()).Start(owner, std::move(routine));
}

bool StopRoutine(RoutineId id) { return EnsureRoutines(Engine::Current()).Stop(id); }

int StopAllRoutines(const Component& owner) { return EnsureRoutines(Engine::Current()).StopAll(owner); }

}  // namespace engine
