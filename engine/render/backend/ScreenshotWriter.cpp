/*
 * Turns finished frames into PNG files on background threads. The calling thread copies the frame
 * into a picture and queues it, a worker encodes it, and the picture then returns to a spare list
 * for the next copy. One mutex guards the queue, the spares, the counters and the stored error,
 * but is released during the slow copying and encoding. A worker's failure reaches the caller
 * through a later queue or flush call.
 */
#include "engine/render/backend/ScreenshotWriter.h"

#include <SDL.h>
#include <sys/stat.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine {

ScreenshotWriter::ScreenshotWriter(int workers) {
    // Half the hardware threads, kept within 1 to 4: 6 threads give 3 workers, and an unknown
    // count of 0 gives 1.
    if (workers <= 0) workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    capacity_ = static_cast<std::size_t>(workers) * 2;
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Workers leave only once the queue is empty, so the joins below also wait for pending
    // pictures.
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

// The caller must hold mutex_. Taking the error leaves failed_ set, so later failures are not
// stored.
bool ScreenshotWriter::TakeError(std::string& error) {
    if (error_.empty()) return false;
    error = std::exchange(error_, {});
    return true;
}

bool ScreenshotWriter::Queue(RenderBackend& backend, std::filesystem::path file, std::string& error) {
    std::unique_ptr<RenderTexture> picture;
    {
        std::unique_lock lock(mutex_);
        if (TakeError(error)) return false;
        // Pictures being encoded count too: with 2 workers the capacity is 4, so 2 busy and 2
        // queued make the caller wait.
        progress_.wait(lock, [&] { return jobs_.size() + static_cast<std::size_t>(busy_) < capacity_; });
        if (!spare_.empty()) {
            picture = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!picture) picture = std::make_unique<RenderTexture>();
    if (!backend.ReadScreen(*picture)) {
        error = file.string() + ": there is no finished frame to write";
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(picture));
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(file), std::move(picture)});
    }
    wake_.notify_one();
    return true;
}

bool ScreenshotWriter::Flush(std::string& error) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since a picture being encoded has already left it.
    progress_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    return !TakeError(error);
}

int ScreenshotWriter::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void ScreenshotWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            // Stopping, and nothing left to write. SDL keeps error texts per thread; this
            // thread is not SDL's own, so its storage is let go here.
            lock.unlock();
            SDL_TLSCleanup();
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted under the same lock as the pop, so no waiter sees the job missing from both
        // jobs_ and busy_.
        ++busy_;
        lock.unlock();
        std::string error;
        const bool ok = WritePng(*job.picture, job.file, error);
        lock.lock();
        --busy_;
        if (ok) ++written_;
        else if (!failed_) {
            // The first failure is told; the pictures queued behind it fail the same way.
            failed_ = true;
            error_ = error;
        }
        spare_.push_back(std::move(job.picture));
        // Queue and Flush wait here on different conditions, so waking just one could pick a
        // waiter that cannot go on yet.
        progress_.notify_all();
    }
}

bool ScreenshotWriter::WritePng(const RenderTexture& picture, const std::filesystem::path& file, std::string& error) {
    // Opening a FIFO that stands where a picture goes would block the writer for ever; a device
    // would swallow the picture.
    if (struct stat info{}; ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = file.string() + ": not a regular file (a FIFO, a device or a folder); the picture is not written";
        return false;
    }
    const int w = picture.Width(), h = picture.Height();
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!rgb) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    // The picture's rows run from the bottom; the file's from the top.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    const uint8_t* src = picture.Pixels().data();
    // Copied row by row because the surface's pitch may exceed rowBytes. With h = 3, file row 0
    // takes picture row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch,
                    src + static_cast<std::size_t>(h - 1 - y) * rowBytes, rowBytes);
    const int rc = IMG_SavePNG(rgb, file.string().c_str());
    SDL_FreeSurface(rgb);
    if (rc != 0) {
        error = file.string() + ": cannot write the PNG file (" + IMG_GetError() + ")";
        return false;
    }
    return true;
}

}  // namespace engine
