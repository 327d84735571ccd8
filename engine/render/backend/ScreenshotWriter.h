#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class RenderBackend;
class RenderTexture;

// Writes PNG pictures on worker threads: the frame that takes a picture only copies its
// pixels, and the compression runs beside the following frames. The encoder is the same as
// for a picture written at once, so the files are the same. At most a few pictures wait;
// when the workers fall that far behind, the next picture waits for a free slot.
class ScreenshotWriter {
public:
    // `workers` 0: a few, by the machine's cores.
    explicit ScreenshotWriter(int workers = 0);
    ~ScreenshotWriter();  // writes every queued picture first
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Copies the backend's last finished frame and queues it for `file`. False (and `error`)
    // when there is no frame to copy or an earlier picture failed (reported once).
    [[nodiscard]] bool Queue(RenderBackend& backend, std::filesystem::path file, std::string& error);
    // Waits until every queued picture is written. False with the first failure not yet told.
    [[nodiscard]] bool Flush(std::string& error);
    // Pictures written so far.
    int Written() const;

    // Writes 24-bit RGB rows from the bottom (RenderTexture's layout) as a PNG file.
    [[nodiscard]] static bool WritePng(const RenderTexture& picture, const std::filesystem::path& file,
                                       std::string& error);

private:
    struct Job {
        std::filesystem::path file;
        std::unique_ptr<RenderTexture> picture;
    };
    void Work();
    [[nodiscard]] bool TakeError(std::string& error);

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a job is queued, or the writer stops
    std::condition_variable progress_;  // a job is done: a slot is free
    std::deque<Job> jobs_;
    std::vector<std::unique_ptr<RenderTexture>> spare_;  // pictures to copy into, kept for their memory
    std::size_t capacity_ = 2;
    int busy_ = 0;
    int written_ = 0;
    std::string error_;  // the first failure, until told
    bool failed_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
