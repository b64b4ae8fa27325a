// Interface costs per frame: building the draw list of a heads-up display whose texts change every
// frame (as the run's coin and distance texts do), and laying out one Chinese line for 3D text.
#include "platform/World.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// `count` panels, each an image with a text that reads a new number every frame.
void BM_DrawListOfAChangingHud(benchmark::State& state) {
    ls::World w;
    ls::Object& canvas = w.createObject("Canvas");
    canvas.addComponent<ls::Canvas>();
    std::vector<ls::Text*> texts;
    const int count = int(state.range(0));
    for (int k = 0; k < count; ++k) {
        ls::Object& panel = w.createObject("Panel", &canvas);
        auto& rt = panel.addComponent<ls::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.anchoredPosition = {150.0f + float(k % 4) * 300, -50.0f - float(k / 4) * 90};
        rt.sizeDelta = {280, 80};
        panel.addComponent<ls::Image>();
        texts.push_back(&w.createObject("Label", &panel).addComponent<ls::Text>());
    }
    std::vector<ls::DrawBatch2D> out;
    int frame = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < texts.size(); ++k) texts[k]->text = std::to_string(frame * 7 + int(k)) + " 米";
        ls::buildInterfaceDrawList(w, 1280, 720, out);
        benchmark::DoNotOptimize(out.data());
        ++frame;
    }
    state.counters["per_widget"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawListOfAChangingHud)->Arg(8)->Arg(32);

// The pointer pass of one frame over an interface of `count` buttons (no press).
void BM_PointerPassOverButtons(benchmark::State& state) {
    ls::World w;
    w.time().fixedDeltaTime = 0;
    ls::Object& canvas = w.createObject("Canvas");
    canvas.addComponent<ls::Canvas>();
    const int count = int(state.range(0));
    for (int k = 0; k < count; ++k) {
        ls::Object& b = w.createObject("Button", &canvas);
        auto& rt = b.addComponent<ls::RectTransform>();
        rt.anchoredPosition = {float(k % 10) * 60 - 300, float(k / 10) * 40 - 200};
        b.addComponent<ls::Image>();
        b.addComponent<ls::Button>();
    }
    for (auto _ : state) w.frame(1.0f / 60);
}
BENCHMARK(BM_PointerPassOverButtons)->Arg(20)->Arg(100);

void BM_LayoutChineseLineForWorldText(benchmark::State& state) {
    ls::World w;
    std::vector<ls::GlyphQuad> quads;
    for (auto _ : state) {
        ls::layoutText(w, nullptr, 48, "目标完成 下一个标记收集 200 硬币", ls::TextAnchor::MiddleCenter, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_LayoutChineseLineForWorldText);

}  // namespace

BENCHMARK_MAIN();
