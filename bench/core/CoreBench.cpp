// Engine core costs: per-frame dispatch over many behaviours, and a stored write on the game thread.
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

class Counter : public ls::Behaviour {
public:
    int n = 0;
    void update() override { ++n; }
    void lateUpdate() override { ++n; }
};

// One frame's update and lateUpdate dispatch, per behaviour (no physics steps, nothing scheduled).
void BM_FrameDispatchPerBehaviour(benchmark::State& state) {
    ls::World w;
    w.time().fixedDeltaTime = 0;
    const int count = int(state.range(0));
    for (int k = 0; k < count; ++k) w.createObject("o").addComponent<Counter>();
    w.frame(1.0f / 60);
    for (auto _ : state) w.frame(1.0f / 60);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatchPerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One SetInt on the file store: a committed write.
void BM_StoreWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("ls-bench-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ls::Log log;
    auto store = ls::SettingsStore::open((dir / "settings.db").string(), log);
    int v = 0;
    for (auto _ : state) store->SetInt("coins", ++v);
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
