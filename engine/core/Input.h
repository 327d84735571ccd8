#pragma once
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // pixels, origin at the bottom left like the screen space of cameras
    glm::vec2 deltaPosition{0.0f};  // travel since the previous frame
};

enum class Key { Escape, Space, Return, Left, Right, Up, Down, F1, F2, F3, F5, Count };

// One queued input event: what the window, tests and the bot inject, and what a recording keeps.
enum class InputEventKind { TouchDown, TouchMove, TouchUp, TouchCancel, Pointer, KeyDown, KeyUp };
struct InputEvent {
    InputEventKind kind = InputEventKind::Pointer;
    glm::vec2 position{0.0f};
    Key key = Key::Escape;
};

// Told of every event as the frame takes it from the queue, in order (recordings listen).
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnInputApplied(const InputEvent& event) = 0;
};

// Takes input before the game sees it: what a platform layer drawn over the game does (a
// publisher's video or dialog). An event it takes is still told to the listener, so a
// recording keeps it, but changes nothing of the frame's input; a touch held when the filter
// starts taking events ends as cancelled.
class InputFilter {
public:
    virtual ~InputFilter() = default;
    // True when the event is taken from the game.
    virtual bool TakesInput(const InputEvent& event) = 0;
    // True while every event is taken (players and bots wait).
    virtual bool TakingAll() const = 0;
};

// The frame's input, sampled once at the start of each frame from queued
// events. A window feeds its events into the same queue as tests and the bot
// do (the mouse acts as one finger, Escape as the back key), so every source
// goes through one path.
class Input {
public:
    Input();

    // --- queries (valid for the whole frame) ---
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    glm::vec2 PointerPosition() const { return pointer_; }
    bool GetMouseButton() const { return fingerHeld_; }
    bool GetMouseButtonDown() const { return fingerDown_; }
    bool GetMouseButtonUp() const { return fingerUp_; }
    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    // --- injection (tests, the bot, the window backend) ---
    void InjectTouchDown(glm::vec2 position);
    void InjectTouchMove(glm::vec2 position);
    void InjectTouchUp(glm::vec2 position);
    void InjectTouchCancel();
    void InjectPointer(glm::vec2 position);  // pointer moved without a touch
    void InjectKeyDown(Key key);
    void InjectKeyUp(Key key);
    // A key press: down this frame, up the next.
    void InjectKeyPress(Key key);
    // Any event, as a recording replays it.
    void Inject(const InputEvent& event);
    void SetScreenSize(int width, int height);
    // One listener at most; null stops listening.
    void SetListener(InputListener* listener) { listener_ = listener; }
    bool HasPendingEvents() const { return head_ < queue_.size(); }
    // One filter at most; null lets everything through.
    void SetFilter(InputFilter* filter) { filter_ = filter; }
    // Whether a filter takes every event now.
    bool Blocked() const { return filter_ && filter_->TakingAll(); }

    // Called by the frame loop at the start of each frame.
    void BeginFrame();

private:
    using EventKind = InputEventKind;
    using Event = InputEvent;
    static size_t Index(Key key) { return static_cast<size_t>(key); }

    // Queued events from head_ on; the applied ones are dropped at the next frame's start, so
    // the storage is reused and a steady stream of events allocates nothing.
    std::vector<Event> queue_;
    size_t head_ = 0;
    std::vector<Touch> touches_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 lastTouchPos_{0.0f};
    bool fingerHeld_ = false, fingerDown_ = false, fingerUp_ = false;
    bool held_[static_cast<size_t>(Key::Count)]{};
    bool down_[static_cast<size_t>(Key::Count)]{};
    bool up_[static_cast<size_t>(Key::Count)]{};
    int width_ = 720, height_ = 1280;
    InputListener* listener_ = nullptr;
    InputFilter* filter_ = nullptr;
};

}  // namespace engine
