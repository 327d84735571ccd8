/*
 * Checks when routines resume, stop and fail by having them write to one shared log. Each entry
 * ends with the frame number, and the component's callbacks and a render marker write to the same
 * log, so the order of entries shows where in a frame a routine ran. Tests start routines on an
 * owner component, step the engine, then take the log and compare it. A shared pointer passed into
 * a routine shows through its use count whether the routine's frame still exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

std::vector<std::string>& Log_() {
    // The log is static and so outlives a single test; set-up has to clear it.
    static std::vector<std::string> log;
    return log;
}

void Note(const std::string& what) {
    // The frame count is read at the time of the call: f0 means before the first step, f1 during
    // the first frame.
    Log_().push_back(what + " f" + std::to_string(Engine::Current().Time().frameCount));
}

// Marks where rendering happens in the frame.
class RenderMark : public EngineSystem {
public:
    void Render() override { Note("render"); }
};

// Notes its updates; can run a piece of code in one Update.
class Owner : public Component {
public:
    std::function<void()> once;
    void Update() override {
        Note("update");
        // The callback is moved out before it is called, so it runs in one Update only, and it
        // could set a new one for the next frame without that being wiped.
        if (once) std::exchange(once, nullptr)();
    }
    void LateUpdate() override { Note("late"); }

    Routine Capture() {
        Note("capture starts");
        co_await WaitForEndOfFrame{};
        Note("after end of frame");
        co_await NextFrame{};
        Note("after next frame");
    }
    Routine Twice() {
        co_await WaitForEndOfFrame{};
        Note("first end");
        // This wait is asked for while the end of the frame is already being handled. It must last
        // until the next frame's end, or both entries would carry the same number.
        co_await WaitForEndOfFrame{};
        Note("second end");
    }
    // Shows that a stopped routine's locals are released.
    Routine Holding(std::shared_ptr<int> token) {
        // The parameter is kept in the coroutine's frame while the routine is suspended, so the
        // caller's use count stays one higher until that frame is destroyed.
        co_await NextFrame{};
        Note("holding resumed");
        co_await NextFrame{};
        Note("holding finished");
        (void)token;
    }
    Routine Failing() {
        // Waiting first makes the exception arise when the runner resumes the routine, not inside
        // the call that starts it.
        co_await NextFrame{};
        throw std::runtime_error("render target lost");
    }
    Routine Instant() {
        Note("instant");
        // The co_return makes this a coroutine although it waits for nothing.
        co_return;
    }
    Routine StopsItself(RoutineRunner& runner, RoutineId* self) {
        // The id is known only once Start has returned, so it comes in as a pointer and is read
        // after this wait, when the caller has stored it.
        co_await NextFrame{};
        // The routine is running while it is stopped, so its frame cannot be destroyed yet; the
        // stop takes effect at the next wait.
        runner.Stop(*self);
        Note("still runs until its next wait");
        co_await NextFrame{};
        Note("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log_().clear();
        eng->AddSystem<RenderMark>();
        owner = eng->World().CreateObject("Main")->AddComponent<Owner>();
    }
    // Hands over the entries and leaves the log empty, so the next comparison sees only what came
    // after.
    std::vector<std::string> Take() { return std::exchange(Log_(), {}); }

    TestEngine eng;
    // Initialised from eng, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    RoutineRunner& runner = EnsureRoutines(*eng);
    Owner* owner = nullptr;
};

}  // namespace

TEST_F(RoutineTest, WaitsForTheEndOfTheFrameAndForTheNextFrame) {
    EXPECT_EQ(&EnsureRoutines(*eng), &runner) << "added once";
    // One frame is run and its entries dropped, so the start falls in frame 2 and the expected
    // list begins there.
    eng->StepFrames(1);
    Take();
    owner->once = [this] { StartRoutine(*owner, owner->Capture()); };
    eng->StepFrames(2);
    // The routine starts inside Update, so its first entry comes between update and late. The end
    // of the frame comes after rendering, and the next frame's resume falls between Update and
    // LateUpdate.
    EXPECT_EQ(Take(), (std::vector<std::string>{"update f2", "capture starts f2", "late f2", "render f2",
                                                "after end of frame f2", "update f3", "after next frame f3", "late f3",
                                                "render f3"}));
    EXPECT_EQ(runner.Count(), 0);
}

TEST_F(RoutineTest, EndOfFrameAskedBetweenFramesOrDuringEndFrameMeansTheNextFrameEnd) {
    // Started before any frame has run, so its first wait ends with frame 1.
    const RoutineId id = runner.Start(*owner, owner->Twice());
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(runner.IsRunning(id));
    eng->StepFrames(2);
    std::vector<std::string> log = Take();
    std::erase_if(log, [](const std::string& s) { return s.rfind("update", 0) == 0 || s.rfind("late", 0) == 0; });
    EXPECT_EQ(log, (std::vector<std::string>{"render f1", "first end f1", "render f2", "second end f2"}));
    EXPECT_FALSE(runner.IsRunning(id));
}

TEST_F(RoutineTest, ARoutineWithoutWaitsEndsAtOnce) {
    // The routine is already over when Start returns, so there is nothing to refer to and the id
    // is 0. The entry at f0 shows that the body ran inside Start.
    EXPECT_EQ(runner.Start(*owner, owner->Instant()), 0u);
    EXPECT_EQ(Take(), std::vector<std::string>{"instant f0"});
    // An empty Routine holds no coroutine and is answered with 0 in the same way.
    EXPECT_EQ(runner.Start(*owner, Routine{}), 0u);
    EXPECT_EQ(runner.Count(), 0);
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    auto token = std::make_shared<int>(1);
    runner.Start(*owner, owner->Holding(token));
    // One reference is the test's own, the other lives in the suspended routine.
    EXPECT_EQ(token.use_count(), 2);
    eng->StepFrames(1);
    // Drops the "holding resumed" of frame 1, so any later "holding" entry must come from a resume
    // after the destruction.
    Take();
    eng->World().Destroy(&owner->GameObject());
    eng->StepFrames(3);
    for (const std::string& line : Take()) EXPECT_EQ(line.find("holding"), std::string::npos) << line;
    EXPECT_EQ(token.use_count(), 1) << "the routine's frame is gone";
    EXPECT_EQ(runner.Count(), 0);

    // No routine starts on a component being destroyed.
    Owner* doomed = eng->World().CreateObject("Doomed")->AddComponent<Owner>();
    eng->World().Destroy(&doomed->GameObject());
    LogCapture log;
    // The coroutine and its copy of the token exist before Start is called, so a refusal must also
    // destroy them; the count of 1 below shows that it does.
    EXPECT_EQ(runner.Start(*doomed, doomed->Holding(token)), 0u);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no routine starts on a component being destroyed"));
}

TEST_F(RoutineTest, StopByIdByOwnerAndFromInside) {
    auto token = std::make_shared<int>(1);
    const RoutineId a = runner.Start(*owner, owner->Holding(token));
    const RoutineId b = runner.Start(*owner, owner->Holding(token));
    Owner* other = eng->World().CreateObject("Other")->AddComponent<Owner>();
    const RoutineId c = runner.Start(*other, other->Holding(token));
    EXPECT_EQ(runner.Count(), 3);
    EXPECT_TRUE(runner.Stop(a));
    EXPECT_FALSE(runner.Stop(a));
    EXPECT_FALSE(runner.IsRunning(a));
    // Only b is left on this owner, as a was stopped by its id. The use count then goes from 4 at
    // the start to 2, the test's own and c's, and to 1 once c is stopped.
    EXPECT_EQ(runner.StopAll(*owner), 1);
    EXPECT_FALSE(runner.IsRunning(b));
    EXPECT_TRUE(runner.IsRunning(c));
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(StopAllRoutines(*other), 1);
    EXPECT_EQ(token.use_count(), 1);

    RoutineId self = 0;
    self = runner.Start(*owner, owner->StopsItself(runner, &self));
    eng->StepFrames(3);
    const std::vector<std::string> log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "still runs until its next wait f1"), log.end());
    for (const std::string& line : log) EXPECT_EQ(line.find("never"), std::string::npos);
    EXPECT_EQ(runner.Count(), 0);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture log;
    // Started ahead of the healthy routine, so that a failure which broke off the resuming would
    // hold that one back.
    runner.Start(*owner, owner->Failing());
    auto token = std::make_shared<int>(1);
    runner.Start(*owner, owner->Holding(token));
    eng->StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Main (Owner): a routine failed: render target lost"));
    const std::vector<std::string> lines = Take();
    // The healthy routine needs two resumes, in frames 1 and 2. Losing one to the failure would
    // move this entry past f2.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "holding finished f2"), lines.end()) << "the others carry on";
    EXPECT_EQ(runner.Count(), 0);
}
