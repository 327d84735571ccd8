#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class Canvas2D;
class Resources;
class TextRenderer;
struct ExecutorStats;

// The software executor's 2D half: draws the canvases into the frame surface's pixels with its
// own blend loops (CanvasBlit), SDL's software renderer only for gradients and raw pictures.
// Sprites are kept by path, and each part drawn at a size as a copy scaled once to it; copies
// and raw pictures' textures not drawn for a while are let go.
class SoftwareCanvas {
public:
    explicit SoftwareCanvas(Resources* resources);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Draws into `surface` (32-bit ARGB) from now on; false with `error` when SDL cannot.
    [[nodiscard]] bool Init(SDL_Surface* surface, std::string& error);
    // Finishes the drawing queued so far (before the surface's pixels are read or written).
    void Flush();
    void Draw(const Canvas2D& canvas, TextRenderer& text, ExecutorStats& stats);
    // The frame is over: scaled copies and textures unused for a while go.
    void EndFrame();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
