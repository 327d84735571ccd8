#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Canvas2D;
class RenderTexture;
class Resources;
class TextRenderer;
struct DrawList;

// Where frames end up: nowhere, an offscreen picture, or a window.
enum class BackendKind { Null, Offscreen, Window };
const char* BackendName(BackendKind kind);

// Who draws: the software rasteriser (the reference, and the headless default) or OpenGL ES 3.
enum class ExecutorKind { None, Software, Gl };
const char* ExecutorName(ExecutorKind kind);
// "gl", "software": the --renderer choice; false for anything else.
bool ParseExecutorKind(const std::string& name, ExecutorKind& out);

// What the executor did in the last finished frame (the debug overlay and the benchmarks).
struct ExecutorStats {
    int drawCalls = 0;       // GL draw calls; software: canvas and scene draws issued
    int textureUploads = 0;  // textures made or written (GL: glTexImage / glTexSubImage)
    int bufferUploads = 0;   // mesh vertex or index buffers made or written
    // Per-frame data written for the GPU (instance matrices, world quads, UI vertices); each
    // stream is skipped when it is what the buffer already holds.
    int streamUploads = 0;
    int64_t streamBytes = 0;
    int instances = 0;      // meshes drawn through instancing
    int batches = 0;        // UI batches
    int64_t vertices = 0;   // vertices sent to be drawn
    int64_t triangles = 0;  // 3D triangles sent to be drawn (software: after slicing, before clipping)
};

// The render backend speaks draw lists, canvases and its own textures, never pixels of the
// caller's: sprites, text runs and camera targets are made and kept by the backend. One frame
// is BeginFrame, DrawView per camera, DrawCanvas, FinishFrame, then Present.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual BackendKind Kind() const = 0;
    virtual ExecutorKind Executor() const = 0;
    // The executor and what it runs on ("software", "gl: llvmpipe (LLVM 15.0.6, 256 bits)").
    virtual std::string Describe() const = 0;
    int Width() const { return width_; }
    int Height() const { return height_; }

    virtual void BeginFrame() = 0;
    // Draws a camera's list: into `target` when given (a camera with a target texture; the
    // backend keeps the picture on its side until ReadTarget), else onto the screen.
    // `firstOnScreen`: the first camera drawing on the screen this frame (a camera clearing
    // only depth then starts from black, not from the last frame).
    virtual void DrawView(const DrawList& list, RenderTexture* target, bool firstOnScreen) = 0;
    // No camera drew on the screen this frame: it is black under the canvases.
    virtual void ClearScreen() = 0;
    // Draws the canvases over the 3D view.
    virtual void DrawCanvas(const Canvas2D& canvas, TextRenderer& text) = 0;
    // The frame is complete: read-back and screenshots see it from now on.
    virtual void FinishFrame() = 0;
    // Shows the finished frame (the window) and handles what the window did.
    virtual void Present() {}
    // A window's mouse position (window pixels, y down) in frame pixels (y down); a backend
    // whose window shows the frame scaled or letterboxed maps it back.
    virtual void WindowToFrame(float& x, float& y) const {
        (void)x;
        (void)y;
    }

    // The last finished frame as 24-bit RGB, rows from the bottom; false when there is none
    // (`out` then holds a black picture of the screen size).
    virtual bool ReadScreen(RenderTexture& out) = 0;
    // Brings what the last DrawView drew into `target` into its pixels (a GPU target is read
    // back; the software executor draws straight into them).
    virtual void ReadTarget(RenderTexture& target) = 0;
    // Writes the last finished frame as a PNG file.
    virtual bool SavePng(const std::filesystem::path& file, std::string& error) = 0;

    const ExecutorStats& Stats() const { return stats_; }

protected:
    RenderBackend(int width, int height) : width_(width), height_(height) {}
    int width_;
    int height_;
    ExecutorStats stats_;
};

// Draws nothing; read-back gives black.
std::unique_ptr<RenderBackend> MakeNullBackend(int width, int height);
// The software executor on an offscreen surface; null with `error` when SDL cannot make it.
// Sprites are loaded from `resources` (may be null: no sprites).
std::unique_ptr<RenderBackend> MakeOffscreenBackend(int width, int height, Resources* resources, std::string& error);
// The software executor shown in a resizable window of width x height (scaled to fit the
// desktop and the window, keeping the aspect). Needs SDL video; null with `error` when there
// is no display.
std::unique_ptr<RenderBackend> MakeWindowBackend(int width, int height, const std::string& title, Resources* resources,
                                                 std::string& error);
// ERA_GL_FAIL=context|shader|es in the environment makes the two GL factories below fail on
// purpose (no context; a shader that does not compile; a window skipping OpenGL ES for
// desktop GL 3.3), so the fallback can be tried (engine/render/backend/gl/GlContext.h).
// The GL executor offscreen, through EGL (a pbuffer or surfaceless context: Mesa's llvmpipe
// where there is no GPU); null with `error` naming what failed (no EGL display, no ES 3
// context, a shader that does not compile).
std::unique_ptr<RenderBackend> MakeGlOffscreenBackend(int width, int height, Resources* resources, std::string& error);
// The GL executor in a window (OpenGL ES 3, else desktop GL 3.3 core with the same shaders);
// null with `error` when no such context can be made.
std::unique_ptr<RenderBackend> MakeGlWindowBackend(int width, int height, const std::string& title,
                                                   Resources* resources, std::string& error);

}  // namespace engine
