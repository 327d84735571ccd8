/*
 * Queues input events and turns them into one steady picture per frame. The Inject methods only
 * append; queries change when BeginFrame runs. BeginFrame drops the events already applied, ages
 * last frame's touch and key states, then applies queued events in order. It stops at the first
 * event that would hide an earlier change, and that event and all behind it wait, so the order
 * across touch and keys is kept.
 */
#include "engine/core/Input.h"

namespace engine {

Input::Input() {
    queue_.reserve(64);
    touches_.reserve(4);
}

void Input::InjectTouchDown(glm::vec2 p) { queue_.push_back({EventKind::TouchDown, p}); }
void Input::InjectTouchMove(glm::vec2 p) { queue_.push_back({EventKind::TouchMove, p}); }
void Input::InjectTouchUp(glm::vec2 p) { queue_.push_back({EventKind::TouchUp, p}); }
void Input::InjectTouchCancel() { queue_.push_back({EventKind::TouchCancel}); }
void Input::InjectPointer(glm::vec2 p) { queue_.push_back({EventKind::Pointer, p}); }
void Input::InjectKeyDown(Key key) { queue_.push_back({EventKind::KeyDown, {}, key}); }
void Input::InjectKeyUp(Key key) { queue_.push_back({EventKind::KeyUp, {}, key}); }
void Input::Inject(const InputEvent& event) { queue_.push_back(event); }
// Both events are queued at once; BeginFrame spreads them over two frames.
void Input::InjectKeyPress(Key key) {
    InjectKeyDown(key);
    InjectKeyUp(key);
}

void Input::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Input::BeginFrame() {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
    // A touch that ended last frame leaves the list now.
    if (!touches_.empty() && (touches_[0].phase == TouchPhase::Ended || touches_[0].phase == TouchPhase::Canceled))
        touches_.clear();
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Down and up marks last one frame, while held_ carries over.
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) down_[i] = up_[i] = false;
    fingerDown_ = fingerUp_ = false;

    // Apply queued events until one would hide an earlier one of this frame
    // (a press and release of the same frame): that one waits for the next frame.
    bool keyChanged[static_cast<size_t>(Key::Count)]{};
    while (head_ < queue_.size()) {
        // A copy, because a filter or listener that injects events could make queue_ reallocate.
        const Event e = queue_[head_];
        // Asked before anything else, so an event that was held back is put to the filter again
        // next frame.
        if (filter_ && filter_->TakesInput(e)) {
            if (!touches_.empty() && touches_[0].phase != TouchPhase::Ended &&
                touches_[0].phase != TouchPhase::Canceled) {
                // Any event the filter takes, even a key, ends a live touch. The touch stays
                // listed as cancelled for this frame.
                touches_[0].phase = TouchPhase::Canceled;
                fingerHeld_ = false;
                fingerUp_ = true;
            }
            if (listener_) listener_->OnInputApplied(e);
            ++head_;
            continue;
        }
        switch (e.kind) {
            case EventKind::TouchDown:
                // A new touch waits if the current one changed this frame; a stationary one is
                // replaced.
                if (!touches_.empty() && touches_[0].phase != TouchPhase::Stationary) return;
                touches_.assign(1, Touch{0, TouchPhase::Began, e.position, {0.0f, 0.0f}});
                fingerHeld_ = fingerDown_ = true;
                pointer_ = lastTouchPos_ = e.position;
                break;
            case EventKind::TouchMove:
                if (touches_.empty()) {
                    pointer_ = e.position;
                    break;
                }
                if (touches_[0].phase == TouchPhase::Ended || touches_[0].phase == TouchPhase::Canceled) return;
                // Adds up over the frame: moves from 10 to 14 and then 20 give a delta of 10.
                touches_[0].deltaPosition += e.position - touches_[0].position;
                touches_[0].position = e.position;
                // A touch that began this frame stays Began even when it moves.
                if (touches_[0].phase != TouchPhase::Began) touches_[0].phase = TouchPhase::Moved;
                pointer_ = lastTouchPos_ = e.position;
                break;
            case EventKind::TouchUp:
            case EventKind::TouchCancel:
                // A release without a touch, as after a filter cancelled it, is used up without
                // effect.
                if (touches_.empty()) break;
                // A quick tap shows Began in one frame and ends in the next.
                if (touches_[0].phase == TouchPhase::Began) return;
                if (e.kind == EventKind::TouchUp) {
                    touches_[0].deltaPosition += e.position - touches_[0].position;
                    touches_[0].position = e.position;
                    pointer_ = e.position;
                }
                touches_[0].phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                fingerHeld_ = false;
                fingerUp_ = true;
                break;
            case EventKind::Pointer: pointer_ = e.position; break;
            case EventKind::KeyDown:
            case EventKind::KeyUp: {
                const size_t k = Index(e.key);
                // Each key changes at most once per frame; a second event for it waits.
                if (keyChanged[k]) return;
                keyChanged[k] = true;
                const bool press = e.kind == EventKind::KeyDown;
                // A repeated key down while the key is held does not count as a new press.
                if (press && !held_[k]) down_[k] = true;
                if (!press && held_[k]) up_[k] = true;
                held_[k] = press;
                break;
            }
        }
        // Events held back returned earlier, so the listener hears of them in the frame that
        // applies them.
        if (listener_) listener_->OnInputApplied(e);
        ++head_;
    }
}

}  // namespace engine
