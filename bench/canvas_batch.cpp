// The canvas batcher on a busy 720x1280 screen of the real sprites and a real font: a dimmed
// backdrop, a panel, a scrolled list of 24 rows (sprite, bar fill, label, rich-text price) cut
// by its clip, a radial timer crossing its clip, gradients and a raw picture.
//  - BM_CanvasBatch: one Build of the recorded canvas per iteration (what a GPU frame spends
//    turning canvases into vertices). Counters: batches, vertices, allocs_per_frame (0 once
//    the vectors have grown), changed (1 when the vertices differ from the last frame's).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/CanvasBatcher.h"
#include "engine/render/backend/TextAtlas.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/UiAtlas.h"
#include "engine/resources/Resources.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

void Record(engine::Canvas2D& c, const engine::RenderTexture& preview, const std::string (&labels)[24]) {
    using namespace engine;
    c.Clear();
    c.FillRect({0, 0, kWidth, kHeight}, {0, 0, 0, 0.6f});
    c.DrawSlicedImage("Image/Panel", {40, 140, 640, 1000}, Color::White(), {40, 40, 40, 40}, {32, 32, 32, 32});
    c.SetNextGradient({0.2f, 0.1f, 0.6f, 1.0f});
    c.FillRect({40, 1040, 640, 100}, {0.9f, 0.5f, 0.2f, 1.0f});
    c.DrawText("商店", {40, 1040, 640, 100}, {48, Color::White(), TextHAlign::Center, TextVAlign::Middle});
    c.DrawRawImage(preview, {200, 760, 320, 260});
    c.PushClip({60, 200, 600, 540});
    for (int i = 0; i < 24; ++i) {
        const float y = 700.0f - 90.0f * static_cast<float>(i) + 37.0f;
        c.DrawImage("Image/Tab", {70, y, 580, 80}, Color::White());
        c.DrawImage(i % 2 ? "Image/Coin" : "Image/skin_101", {80, y + 8, 64, 64}, Color::White());
        c.DrawImage("Image/BarBack", {160, y + 10, 300, 20}, Color::White(),
                    {FillMethod::Horizontal, 0.1f + 0.035f * static_cast<float>(i)});
        c.DrawText(labels[i], {160, y + 36, 300, 40}, {28});
        c.DrawText("<color=#FFD700>120</color> 金币", {470, y + 20, 170, 40},
                   {26, Color::White(), TextHAlign::Right, TextVAlign::Middle});
    }
    c.PopClip();
    c.PushClip({560, 1060, 100, 60});
    c.DrawImage("Image/Round", {560, 1040, 100, 100}, Color::White(), {FillMethod::Radial360, 0.62f});
    c.PopClip();
}

void BM_CanvasBatch(benchmark::State& state) {
    engine::TextRenderer text;
    const std::string font = engine::TextRenderer::FindSystemFont();
    std::string error;
    if (font.empty() || !text.Open(font, error)) {
        state.SkipWithError("no CJK font installed");
        return;
    }
    const engine::Resources resources(std::filesystem::path(ERA_SOURCE_DIR) / "content");
    engine::UiAtlas sprites(&resources);
    sprites.Preload(resources, {"Image", "Gray"});
    engine::TextAtlas runs;
    engine::CanvasBatcher batcher;
    engine::Canvas2D canvas;
    const engine::RenderTexture preview(256, 208);
    std::string labels[24];
    for (int i = 0; i < 24; ++i) labels[i] = "年代皮肤 " + std::to_string(i + 1);
    Record(canvas, preview, labels);
    for (int i = 0; i < 3; ++i) batcher.Build(canvas, text, sprites, runs, kWidth, kHeight);  // grown
    long long allocations = 0;
    int changed = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        batcher.Build(canvas, text, sprites, runs, kWidth, kHeight);
        allocations += bench_support::Allocations() - before;
        changed += batcher.VerticesChanged();
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["batches"] = static_cast<double>(batcher.Batches().size());
    state.counters["vertices"] = static_cast<double>(batcher.Vertices().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["changed"] = changed / frames;
}
BENCHMARK(BM_CanvasBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
