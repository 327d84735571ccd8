/*
 * Queues replies under one mutex, each stamped with a frame, and releases them only to a later
 * frame. This keeps a reply sent during delivery out of the same frame's batch.
 */
#include "engine/bridge/NativeReplyQueue.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void NativeReplyQueue::Push(NativeReply reply) {
    std::lock_guard lock(mutex_);
    // The main thread knows the frame it is in; other threads take the last frame it published.
    const int64_t frame = std::this_thread::get_id() == mainThread_ ? CurrentTime().frameCount : publishedFrame_;
    entries_.push_back({std::move(reply), frame});
}

void NativeReplyQueue::TakeDue(int64_t frame, std::vector<NativeReply>& out) {
    std::lock_guard lock(mutex_);
    publishedFrame_ = frame;
    if (entries_.empty()) return;
    // With frame 8, a reply stamped 7 is taken and one stamped 8 waits. The partition is stable so
    // that both groups keep their order of arrival.
    const auto firstKept =
        std::stable_partition(entries_.begin(), entries_.end(), [frame](const Entry& e) { return e.frame < frame; });
    for (auto it = entries_.begin(); it != firstKept; ++it) out.push_back(std::move(it->reply));
    entries_.erase(entries_.begin(), firstKept);
}

void NativeReplyQueue::Publish(int64_t frame) {
    std::lock_guard lock(mutex_);
    publishedFrame_ = frame;
}

void NativeReplyQueue::SetMainThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    mainThread_ = id;
}

size_t NativeReplyQueue::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace engine
