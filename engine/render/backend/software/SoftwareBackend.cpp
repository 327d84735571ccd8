// The software executor's backends: an offscreen surface, and a window showing it. The 3D view
// is rasterised straight into the surface's pixels (by two threads, a band of rows each, where
// the machine has two cores), the canvases drawn over it by SoftwareCanvas.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/DrawList.h"
#include "engine/render/backend/Rasterizer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/render/backend/software/SoftwareCanvas.h"
#include "engine/render/backend/software/SoftwareScene.h"

namespace engine {

namespace {

// Frames at least this high share their 3D view between two threads.
constexpr int kMinBandedHeight = 256;

// ---------------------------------------------------------------------------------------
// A second thread drawing a camera's list into the lower band of the screen while the frame's
// own thread draws the upper one. Each pixel is drawn by one band with the same steps as by one
// rasteriser alone, so the picture does not depend on where the bands meet.
class BandWorker {
public:
    BandWorker() = default;
    ~BandWorker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    // Starts drawing `list` into rows [top, bottom) of `target`; Wait() before the list or the
    // target change.
    void Start(const DrawList& list, const PixelTarget& target, int top, int bottom, bool firstOnScreen) {
        {
            std::lock_guard lock(mutex_);
            list_ = &list;
            target_ = target;
            top_ = top;
            bottom_ = bottom;
            firstOnScreen_ = firstOnScreen;
            busy_ = true;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }
    // Waits for the band; the milliseconds it took.
    double Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !busy_; });
        return lastMs_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_ || quit_; });
            if (quit_) return;
            const DrawList& list = *list_;
            const bool first = firstOnScreen_;
            raster_.SetTarget(target_);
            raster_.SetRows(top_, bottom_);
            lock.unlock();
            const auto start = std::chrono::steady_clock::now();
            stats_ = {};  // the frame's own thread counts the frame
            scene_.Draw(list, raster_, first, stats_);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            lock.lock();
            lastMs_ = ms;
            busy_ = false;
            done_.notify_one();
        }
    }

    SoftwareScene scene_;
    Rasterizer raster_;
    ExecutorStats stats_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const DrawList* list_ = nullptr;
    PixelTarget target_;
    int top_ = 0, bottom_ = 0;
    bool firstOnScreen_ = false;
    bool busy_ = false;
    bool quit_ = false;
    double lastMs_ = 0.0;
};

// ---------------------------------------------------------------------------------------
// Composes frames on a 32-bit surface.
class SurfaceBackend : public RenderBackend {
public:
    SurfaceBackend(int w, int h, Resources* resources) : RenderBackend(w, h), canvas_(resources) {
        if (h >= kMinBandedHeight && std::thread::hardware_concurrency() > 1) {
            bands_ = std::make_unique<BandWorker>();
            split_ = h / 2;
        }
    }
    ~SurfaceBackend() override {
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool Init(std::string& error) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error = std::string("cannot make a ") + std::to_string(width_) + "x" + std::to_string(height_) +
                    " frame surface: " + SDL_GetError();
            return false;
        }
        if (!canvas_.Init(surface_, error)) return false;
        SDL_FillRect(surface_, nullptr, 0xFF000000u);
        return true;
    }

    BackendKind Kind() const override { return BackendKind::Offscreen; }
    ExecutorKind Executor() const override { return ExecutorKind::Software; }
    std::string Describe() const override { return "software"; }

    void BeginFrame() override {
        canvas_.Flush();
        stats_ = {};
    }

    void DrawView(const DrawList& list, RenderTexture* target, bool firstOnScreen) override {
        if (!target) {
            const PixelTarget screen{static_cast<uint32_t*>(surface_->pixels), width_, height_, surface_->pitch / 4};
            raster_.SetTarget(screen);
            if (!bands_) {
                scene_.Draw(list, raster_, firstOnScreen, stats_);
                return;
            }
            bands_->Start(list, screen, split_, height_, firstOnScreen);
            raster_.SetRows(0, split_);
            const auto start = std::chrono::steady_clock::now();
            scene_.Draw(list, raster_, firstOnScreen, stats_);
            const double upperMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double lowerMs = bands_->Wait();
            // The band that took longer gives the other some rows for the next frame.
            const int step = height_ / 64;
            if (upperMs > lowerMs * 1.05) split_ = std::max(height_ / 4, split_ - step);
            else if (lowerMs > upperMs * 1.05) split_ = std::min(height_ * 3 / 4, split_ + step);
            return;
        }
        const int w = target->Width(), h = target->Height();
        if (w <= 0 || h <= 0) return;
        targetPixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        raster_.SetTarget({targetPixels_.data(), w, h, w});
        scene_.Draw(list, raster_, false, stats_);
        // The picture's rows run from the bottom, the rasteriser's from the top.
        uint8_t* dst = target->Pixels().data();
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = targetPixels_.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x) {
                *dst++ = static_cast<uint8_t>(row[x] >> 16);
                *dst++ = static_cast<uint8_t>(row[x] >> 8);
                *dst++ = static_cast<uint8_t>(row[x]);
            }
        }
    }

    void ReadTarget(RenderTexture&) override {}  // drawn straight into its pixels

    void ClearScreen() override {
        raster_.SetTarget({static_cast<uint32_t*>(surface_->pixels), width_, height_, surface_->pitch / 4});
        raster_.Clear(0xFF000000u);
    }

    void DrawCanvas(const Canvas2D& canvas, TextRenderer& text) override { canvas_.Draw(canvas, text, stats_); }

    void FinishFrame() override {
        canvas_.Flush();
        canvas_.EndFrame();
        hasFrame_ = true;
    }

    bool ReadScreen(RenderTexture& out) override {
        if (out.Width() != width_ || out.Height() != height_) out = RenderTexture(width_, height_);
        if (!hasFrame_) {
            out.Fill(Color::Black());
            return false;
        }
        canvas_.Flush();
        uint8_t* dst = out.Pixels().data();
        for (int y = 0; y < height_; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                  static_cast<ptrdiff_t>(height_ - 1 - y) * surface_->pitch);
            for (int x = 0; x < width_; ++x) {
                const uint32_t p = row[x];
                *dst++ = static_cast<uint8_t>(p >> 16);
                *dst++ = static_cast<uint8_t>(p >> 8);
                *dst++ = static_cast<uint8_t>(p);
            }
        }
        return true;
    }

    bool SavePng(const std::filesystem::path& file, std::string& error) override {
        // The same encoder as the screenshots written beside the frames.
        RenderTexture picture;
        ReadScreen(picture);
        return ScreenshotWriter::WritePng(picture, file, error);
    }

protected:
    SDL_Surface* surface_ = nullptr;

private:
    SoftwareCanvas canvas_;
    SoftwareScene scene_;
    Rasterizer raster_;
    std::unique_ptr<BandWorker> bands_;  // null: one thread draws the whole view
    int split_ = 0;                      // the first row of the lower band
    std::vector<uint32_t> targetPixels_;
    bool hasFrame_ = false;
};

// ---------------------------------------------------------------------------------------
// The composed surface shown in a window through an accelerated renderer.
class WindowBackend final : public SurfaceBackend {
public:
    WindowBackend(int w, int h, Resources* resources) : SurfaceBackend(w, h, resources) {}
    ~WindowBackend() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (present_) SDL_DestroyRenderer(present_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // The last part of SDL to go also lets go of what video start-up pulled in (D-Bus).
            if (SDL_WasInit(0) == 0) SDL_Quit();
        }
    }

    bool Open(const std::string& title, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for a window: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        if (!Init(error)) return false;
        // 720x1280 does not fit most desktops: shrink the window, keep the frame size.
        int ww = width_, wh = height_;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
            const float scale = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(height_),
                                          0.92f * static_cast<float>(usable.w) / static_cast<float>(width_)});
            ww = std::max(1, static_cast<int>(static_cast<float>(width_) * scale));
            wh = std::max(1, static_cast<int>(static_cast<float>(height_) * scale));
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        present_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!present_) present_ = SDL_CreateRenderer(window_, -1, 0);
        if (!present_) {
            error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
            return false;
        }
        // Mouse events arrive in frame pixels whatever the window's size.
        SDL_RenderSetLogicalSize(present_, width_, height_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(present_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) {
            error = std::string("cannot make the window's frame texture: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(present_, &info) == 0)
            Log::Info("render", std::string("window renderer: ") + (info.name ? info.name : "?"));
        return true;
    }

    BackendKind Kind() const override { return BackendKind::Window; }

    void Present() override {
        SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
        SDL_SetRenderDrawColor(present_, 0, 0, 0, 255);
        SDL_RenderClear(present_);
        SDL_RenderCopy(present_, texture_, nullptr, nullptr);
        SDL_RenderPresent(present_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* present_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeOffscreenBackend(int width, int height, Resources* resources, std::string& error) {
    auto b = std::make_unique<SurfaceBackend>(width, height, resources);
    if (!b->Init(error)) return nullptr;
    return b;
}

std::unique_ptr<RenderBackend> MakeWindowBackend(int width, int height, const std::string& title, Resources* resources,
                                                 std::string& error) {
    auto b = std::make_unique<WindowBackend>(width, height, resources);
    if (!b->Open(title, error)) return nullptr;
    return b;
}

}  // namespace engine
