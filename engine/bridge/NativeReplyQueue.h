#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// A message from the Java side to a scene object: the receiver's handler `methodName`
// on the object named `objectName` gets `text`.
struct NativeReply {
    std::string objectName;
    std::string methodName;
    std::string text;
};

// Replies waiting for the main thread. Push may be called from any thread; everything else
// belongs to the main thread. A reply is due from the frame after the one it was queued in.
class NativeReplyQueue {
public:
    NativeReplyQueue() : mainThread_(std::this_thread::get_id()) {}

    void Push(NativeReply reply);
    // Moves the replies queued before frame `frame` into `out`, oldest first.
    void TakeDue(int64_t frame, std::vector<NativeReply>& out);
    // The main thread's current frame, used to stamp replies queued from other threads.
    void Publish(int64_t frame);
    void SetMainThread(std::thread::id id);
    size_t Size() const;

private:
    struct Entry {
        NativeReply reply;
        int64_t frame = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::thread::id mainThread_;
    int64_t publishedFrame_ = 0;
};

}  // namespace engine
