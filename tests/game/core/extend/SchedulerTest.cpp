/*
 * Checks in which update, and in what order, a Scheduler runs frame tasks, timers and updators,
 * including when callbacks add, remove, throw or call Update themselves. Probes act as task
 * owners: their callback notes the update number and name, then runs an optional extra step that
 * changes the scheduler mid-pass. The fixture owns the clock, the scheduler, the shared journal
 * and the update counter. A test registers probe callbacks, moves the clock where timers matter,
 * steps the scheduler, then compares the recorded updates or the journal with the expected ones.
 */
#include "game/core/extend/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

using Extend::Event::MakeCallback;

namespace {

// A task owner: notes the update in which it ran and can run an extra step.
struct Probe {
    std::string name;
    std::vector<std::string>* journal = nullptr;
    const int* update = nullptr;
    std::vector<int> ranAt;
    // Runs after the notes are taken, so a step that throws or removes its own task still leaves
    // that run recorded.
    std::function<void()> during;

    void Run() {
        if (update) ranAt.push_back(*update);
        if (journal) journal->push_back(name);
        if (during) during();
    }
    // Binds the probe's address, so the probe must stay in place while its task is scheduled.
    // Callbacks made separately from the same probe compare equal, which is what lets the Remove
    // calls find a task.
    Scheduler::OnScheduler Callback() { return MakeCallback<&Probe::Run>(this); }
};

// A scheduler of its own with a game clock the test moves.
class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() { engine::SetCurrentTime(&clock); }
    // Clears the global time pointer before the clock member is destroyed, so it does not dangle
    // into the next test.
    ~SchedulerTest() override { engine::SetCurrentTime(nullptr); }

    // The probe points at the fixture's journal and counter, so copies report to the same place.
    // Take the callback from the named variable; one from a temporary serves for comparison within
    // that statement but must not be scheduled.
    Probe Make(const std::string& name) { return Probe{name, &journal, &updates, {}, {}}; }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Counted before the call, so callbacks in the first update see 1.
            ++updates;
            scheduler.Update();
        }
    }
    // The time is absolute, not an increment.
    void StepAt(double time) {
        clock.time = time;
        Step();
    }

    engine::GameTime clock;
    Scheduler scheduler;
    std::vector<std::string> journal;
    int updates = 0;
};

TEST_F(SchedulerTest, FrameTaskRunsOnceInTheNthFollowingUpdate) {
    struct Case {
        uint32_t frame;
        int runsIn;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 5}}) {
        Scheduler fresh;
        Probe p = Make("p");
        int update = 0;
        // Replaces the fixture's counter, because this loop drives its own scheduler without Step.
        p.update = &update;
        fresh.AddFrame(c.frame, false, p.Callback());
        for (update = 1; update <= 10; ++update) fresh.Update();
        EXPECT_EQ(p.ranAt, (std::vector<int>{c.runsIn})) << "frame " << c.frame;
    }
}

TEST_F(SchedulerTest, RepeatingFrameTaskRunsEveryPeriod) {
    struct Case {
        uint32_t frame;
        std::vector<int> runsIn;
    };
    // A period of 0 behaves like 1: the task runs once per update, not repeatedly within one.
    const Case cases[] = {{3, {3, 6, 9}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    for (const Case& c : cases) {
        Scheduler fresh;
        Probe p = Make("p");
        int update = 0;
        p.update = &update;
        fresh.AddFrame(c.frame, true, p.Callback());
        for (update = 1; update <= 9; ++update) fresh.Update();
        EXPECT_EQ(p.ranAt, c.runsIn) << "frame " << c.frame;
    }
}

// Both tasks are added during update 1. Delay 0 waits for update 2 instead of joining the running
// pass, and delay 2 gives 1 + 2 = 3.
TEST_F(SchedulerTest, FrameTaskAddedFromACallbackCountsFromTheCurrentUpdate) {
    Probe first = Make("first"), soon = Make("soon"), later = Make("later");
    first.during = [&] {
        scheduler.AddFrame(0, false, soon.Callback());
        scheduler.AddFrame(2, false, later.Callback());
    };
    scheduler.AddFrame(1, false, first.Callback());
    Step(4);
    EXPECT_EQ(first.ranAt, (std::vector<int>{1}));
    EXPECT_EQ(soon.ranAt, (std::vector<int>{2}));
    EXPECT_EQ(later.ranAt, (std::vector<int>{3}));
}

// B and C are both due in update 1, where the later added C goes first. A is the oldest but is due
// in update 2, so the newest-first rule applies within one update.
TEST_F(SchedulerTest, DueFrameTasksRunNewestFirst) {
    Probe a = Make("A"), b = Make("B"), c = Make("C");
    scheduler.AddFrame(2, false, a.Callback());
    scheduler.AddFrame(1, false, b.Callback());
    scheduler.AddFrame(1, false, c.Callback());
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SchedulerTest, LoopingFrameTaskRemovingItselfStops) {
    Probe p = Make("p");
    p.during = [&] { scheduler.RemoveFrame(p.Callback()); };
    scheduler.AddFrame(1, true, p.Callback());
    engine::LogCapture log;
    Step(3);
    EXPECT_EQ(p.ranAt, (std::vector<int>{1}));
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(SchedulerTest, RemovingOtherTasksDuringAPassNeitherRepeatsNorSkipsAny) {
    Probe oldest = Make("oldest"), middle = Make("middle"), newest = Make("newest"), gone = Make("gone");
    scheduler.AddFrame(0, true, oldest.Callback());
    scheduler.AddFrame(0, true, gone.Callback());
    scheduler.AddFrame(0, true, middle.Callback());
    scheduler.AddFrame(0, true, newest.Callback());
    // The newest task removes an older one that has not run yet in this pass.
    newest.during = [&] { scheduler.RemoveFrame(gone.Callback()); };
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"newest", "middle", "oldest"}));
}

TEST_F(SchedulerTest, RemoveFrameTakesTheOldestMatchingTask) {
    Probe p = Make("p");
    scheduler.AddFrame(1, false, p.Callback());
    scheduler.AddFrame(3, false, p.Callback());  // no duplicate check for frame tasks
    // Takes the task with delay 1 and leaves the one due in update 3. Removing the newest instead
    // would give a run in update 1.
    scheduler.RemoveFrame(p.Callback());
    scheduler.RemoveFrame(Make("stranger").Callback());
    Step(4);
    EXPECT_EQ(p.ranAt, (std::vector<int>{3}));
}

TEST_F(SchedulerTest, SameTimerIsAddedOnceAndKeepsItsDueTime) {
    Probe p = Make("p");
    scheduler.AddTimer(1.0f, false, p.Callback());
    scheduler.AddTimer(1.0f, false, p.Callback());
    clock.time = 0.5;
    // Restarting the delay here would move the due time to 1.5 and the run to update 3. It stays
    // at 1.0, reached in update 2.
    scheduler.AddTimer(1.0f, false, p.Callback());
    StepAt(0.75);
    StepAt(1.0);
    StepAt(2.0);
    EXPECT_EQ(p.ranAt, (std::vector<int>{2}));
}

TEST_F(SchedulerTest, RemovedAndAddedAgainTimerRestartsItsDelay) {
    Probe p = Make("p");
    scheduler.AddTimer(1.0f, false, p.Callback());
    clock.time = 0.5;
    scheduler.RemoveTimer(p.Callback());
    // With the old entry gone, the delay counts from 0.5, so the timer is due at 1.5 and the
    // update at 1.0 passes it by.
    scheduler.AddTimer(1.0f, false, p.Callback());
    StepAt(1.0);
    StepAt(1.5);
    EXPECT_EQ(p.ranAt, (std::vector<int>{2}));
}

// Period, loop flag and callback together identify a timer, so the 2.0 timer is stored beside the
// 1.0 one and both run.
TEST_F(SchedulerTest, TimersDifferingInPeriodOrLoopAreSeparateTasks) {
    Probe p = Make("p"), other = Make("other");
    scheduler.AddTimer(1.0f, false, p.Callback());
    struct Case {
        const char* what;
        float time;
        bool loop;
        Scheduler::OnScheduler callback;
        bool present;
    };
    const Case cases[] = {
        {"same task", 1.0f, false, p.Callback(), true},
        {"other period", 2.0f, false, p.Callback(), false},
        {"looping", 1.0f, true, p.Callback(), false},
        {"other owner", 1.0f, false, other.Callback(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(scheduler.IsAddTimer(c.time, c.loop, c.callback), c.present) << c.what;

    scheduler.AddTimer(2.0f, false, p.Callback());
    StepAt(1.0);
    StepAt(2.0);
    StepAt(3.0);
    EXPECT_EQ(p.ranAt, (std::vector<int>{1, 2}));
}

// Rearming from the time of the run would make it due at 2.25, giving updates 1 and 3 instead of
// 1, 2 and 4.
TEST_F(SchedulerTest, RepeatingTimerRearmsFromItsPreviousDueTime) {
    Probe p = Make("p");
    scheduler.AddTimer(1.0f, true, p.Callback());
    StepAt(1.25);  // runs; next due at 2.0, not 2.25
    StepAt(2.0);
    StepAt(2.5);
    StepAt(3.0);
    EXPECT_EQ(p.ranAt, (std::vector<int>{1, 2, 4}));
}

TEST_F(SchedulerTest, ShortRepeatingTimerRunsOncePerUpdateAndCatchesUp) {
    Probe p = Make("p");
    scheduler.AddTimer(0.25f, true, p.Callback());
    clock.time = 1.0;  // four periods pass in one frame
    // The clock stays at 1.0 for all six updates. Due times 0.25, 0.5, 0.75 and 1.0 are worked off
    // one per update; the next, 1.25, is still ahead, so updates 5 and 6 run nothing.
    Step(6);
    EXPECT_EQ(p.ranAt, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SchedulerTest, RemoveTimerIgnoresNoneAndStrangers) {
    Probe p = Make("p");
    scheduler.AddTimer(1.0f, false, p.Callback());
    scheduler.RemoveTimer(Scheduler::OnScheduler());
    scheduler.RemoveTimer(Make("stranger").Callback());
    StepAt(1.0);
    EXPECT_EQ(p.ranAt, (std::vector<int>{1}));
}

TEST_F(SchedulerTest, TimerRemovingAnOlderDueTimerDuringThePass) {
    Probe a = Make("A"), b = Make("B"), c = Make("C");
    scheduler.AddTimer(0.5f, true, a.Callback());
    scheduler.AddTimer(0.5f, true, b.Callback());
    scheduler.AddTimer(0.5f, true, c.Callback());
    // C is the newest, so it runs first and removes A before A's turn, while B must still run. In
    // the second pass A is already gone and the same call has no effect.
    c.during = [&] { scheduler.RemoveTimer(a.Callback()); };
    StepAt(0.5);
    StepAt(1.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "C", "B"}));
}

TEST_F(SchedulerTest, UpdatorsRunOldestFirstAndNewOnesJoinTheSamePass) {
    Probe a = Make("A"), b = Make("B"), added = Make("added");
    a.during = [&] {
        // The run is noted before this step, so the size is 1 during A's first run; without the
        // check another registration would be added in every update.
        if (a.ranAt.size() == 1) scheduler.AddUpdator(added.Callback());
    };
    scheduler.AddUpdator(a.Callback());
    scheduler.AddUpdator(b.Callback());
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "added", "A", "B", "added"}));
}

TEST_F(SchedulerTest, UpdatorRemovingItselfDoesNotCostTheNextOneItsFrame) {
    Probe a = Make("A"), b = Make("B"), c = Make("C");
    // Removal shifts B into A's place in the middle of the pass, and B must still run in that
    // update.
    a.during = [&] { scheduler.RemoveUpdator(a.Callback()); };
    c.during = [&] { scheduler.RemoveUpdator(b.Callback()); };  // already ran this frame
    scheduler.AddUpdator(a.Callback());
    scheduler.AddUpdator(b.Callback());
    scheduler.AddUpdator(c.Callback());
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "C", "C"}));
}

TEST_F(SchedulerTest, RemoveUpdatorTakesOneRegistration) {
    Probe p = Make("p");
    scheduler.AddUpdator(p.Callback());
    scheduler.AddUpdator(p.Callback());
    scheduler.RemoveUpdator(MakeCallback<&Probe::Run>(&p));
    Step();
    EXPECT_EQ(p.ranAt, (std::vector<int>{1}));
}

// Registration is in the reverse of the expected order, so the journal reflects the order of the
// three passes and not the order of adding.
TEST_F(SchedulerTest, UpdateRunsFrameTasksThenTimersThenUpdators) {
    Probe frame = Make("frame"), timer = Make("timer"), updator = Make("updator");
    scheduler.AddUpdator(updator.Callback());
    scheduler.AddTimer(0.0f, false, timer.Callback());
    scheduler.AddFrame(1, false, frame.Callback());
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"frame", "timer", "updator"}));
}

TEST_F(SchedulerTest, NestedUpdateIsRefused) {
    Probe p = Make("p"), counted = Make("counted");
    p.during = [&] { scheduler.Update(); };
    scheduler.AddUpdator(p.Callback());
    scheduler.AddFrame(2, false, counted.Callback());
    engine::LogCapture log;
    Step(2);
    // One refused inner call per Step. Had the inner call in update 1 advanced the frame counter,
    // the task with delay 2 would have run in that update.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_EQ(counted.ranAt, (std::vector<int>{2}));  // the frame counter moved once per Step
}

TEST_F(SchedulerTest, CallbackFailureReachesTheCallerAndTheNextUpdateWorks) {
    Probe thrower = Make("thrower"), steady = Make("steady");
    thrower.during = [] { throw std::runtime_error("failed"); };
    scheduler.AddUpdator(thrower.Callback());
    scheduler.AddUpdator(steady.Callback());
    // Counts the direct Update call below, so the later Step is update 2. The exception ends the
    // first pass before steady gets its turn.
    ++updates;
    EXPECT_THROW(scheduler.Update(), std::runtime_error);
    scheduler.RemoveUpdator(thrower.Callback());
    engine::LogCapture log;
    Step();
    // An update still marked as running after the exception would be refused with an error, as a
    // nested one is.
    EXPECT_TRUE(log.Records().empty());
    EXPECT_EQ(steady.ranAt, (std::vector<int>{2}));
}

TEST_F(SchedulerTest, EmptyCallbacksAreNotScheduled) {
    scheduler.AddFrame(0, true, {});
    scheduler.AddTimer(0.0f, true, {});
    scheduler.AddUpdator({});
    EXPECT_FALSE(scheduler.IsAddTimer(0.0f, true, {}));
    // With zero delays, stored entries would be due in this very update.
    Step();
}

}  // namespace
