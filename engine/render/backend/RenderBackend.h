#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/backend/Rasterizer.h"

struct SDL_Renderer;

namespace engine {

class Canvas2D;
class RenderTexture;
class Resources;
class TextRenderer;

enum class BackendKind { Null, Offscreen, Window };
const char* BackendName(BackendKind kind);

// Where frames end up. Every backend but the null one composes the frame the same way, on
// an SDL software-renderer surface: the 3D view is rasterised straight into its pixels, the
// canvases are drawn over it with the SDL renderer. The offscreen backend stops there (for
// screenshots and read-back in headless runs); the window backend then shows the finished
// surface through an accelerated renderer. The null backend draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual BackendKind Kind() const = 0;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture the 3D view of this frame is drawn into (pixels null: draw nothing).
    virtual PixelTarget BeginFrame() = 0;
    // Draws the canvases over the 3D view; sprites are read through `resources`.
    virtual void DrawCanvas(const Canvas2D& canvas, TextRenderer& text) = 0;
    // The frame is complete: read-back and screenshots see it from now on.
    virtual void FinishFrame() = 0;
    // Shows the finished frame (the window) and handles what the window did.
    virtual void Present() {}

    // The last finished frame as 24-bit RGB, rows from the bottom; false when there is none
    // (`out` then holds a black picture of the screen size).
    virtual bool ReadScreen(RenderTexture& out) = 0;
    // Writes the last finished frame as a PNG file.
    virtual bool SavePng(const std::filesystem::path& file, std::string& error) = 0;

    // The 2D renderer run-textures are made with; null for the null backend.
    virtual SDL_Renderer* CanvasRenderer() { return nullptr; }

protected:
    RenderBackend(int width, int height) : width_(width), height_(height) {}
    int width_;
    int height_;
};

// Draws nothing; read-back gives black.
std::unique_ptr<RenderBackend> MakeNullBackend(int width, int height);
// An offscreen surface; null with `error` when SDL cannot make it. Sprites are loaded from
// `resources` (may be null: no sprites).
std::unique_ptr<RenderBackend> MakeOffscreenBackend(int width, int height, Resources* resources, std::string& error);
// A resizable window showing frames of width x height (scaled to fit the desktop and the
// window, keeping the aspect). Needs SDL video; null with `error` when there is no display.
std::unique_ptr<RenderBackend> MakeWindowBackend(int width, int height, const std::string& title, Resources* resources,
                                                 std::string& error);

}  // namespace engine
