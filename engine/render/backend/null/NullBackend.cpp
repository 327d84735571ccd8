// The backend that draws nothing: headless runs without screenshots, and benchmarks.
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine {

namespace {

// Views, canvases and clears are accepted and dropped, so a caller can run its whole frame
// sequence with no surface or window behind it.
class NullBackend final : public RenderBackend {
public:
    NullBackend(int w, int h) : RenderBackend(w, h) {}
    BackendKind Kind() const override { return BackendKind::Null; }
    ExecutorKind Executor() const override { return ExecutorKind::None; }
    std::string Describe() const override { return "none"; }
    void BeginFrame() override {}
    // A render texture passed as the target keeps whatever pixels it had.
    void DrawView(const DrawList&, RenderTexture*, bool) override {}
    void ClearScreen() override {}
    void ReadTarget(RenderTexture&) override {}
    void DrawCanvas(const Canvas2D&, TextRenderer&) override {}
    void FinishFrame() override {}
    // `out` is replaced even though the result is false, so its old size and contents are lost.
    bool ReadScreen(RenderTexture& out) override {
        out = RenderTexture(width_, height_);
        return false;
    }
    bool SavePng(const std::filesystem::path& file, std::string& error) override {
        error = file.string() + ": the null display draws no pictures";
        return false;
    }
};

}  // namespace

// Takes no `error`, unlike the other factories, because construction acquires nothing that could
// be refused.
std::unique_ptr<RenderBackend> MakeNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

}  // namespace engine
