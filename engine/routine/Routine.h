#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// What a routine waits for. Only these can be awaited inside a Routine.
struct WaitForEndOfFrame {};  // until the end of this frame, after rendering
struct NextFrame {};          // until the next frame, after its Updates

enum class RoutineWait { None, EndOfFrame, NextFrame };

// A timed routine: a coroutine that waits for frame points, run by a
// RoutineRunner on behalf of a component.
//
//   engine::Routine ScreenShotTool::Capture() {
//       State = CreateTex;
//       co_await engine::WaitForEndOfFrame{};
//       ...
//       co_await engine::NextFrame{};
//       ...
//   }
//   engine::StartRoutine(*this, Capture());
//
// The routine is destroyed, without running further, when its owner is; write
// routines as member functions or free functions taking their values by value
// (a lambda coroutine's captures do not live in the coroutine).
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Nothing runs until the runner starts it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Kept until the runner sees that it ended.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { wait = RoutineWait::None; }
        void unhandled_exception() {
            error = std::current_exception();
            wait = RoutineWait::None;
        }
        std::suspend_always await_transform(WaitForEndOfFrame) {
            wait = RoutineWait::EndOfFrame;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = RoutineWait::NextFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over (to the runner).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
