// Scene building costs: copying a 20-object prefab (goal ≤ 30 µs) and loading a 2,000-object
// scene, old scene unloaded included (goal ≤ 50 ms). The files are generated into a scratch
// assets folder so the figures do not depend on the game's own data.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace ls;

// A typical gameplay behaviour: a few tuning values and a reference inside its prefab.
class BenchMover : public Behaviour {
    LS_COMPONENT(BenchMover)
public:
    float speed = 0;
    vec3 offset{0};
    Ref<Object> target;
    std::string label;
};
LS_REGISTER_COMPONENT(BenchMover, Behaviour)
void BenchMover::reflect(TypeBuilder<BenchMover>& t) {
    t.field("speed", &BenchMover::speed).field("offset", &BenchMover::offset).field("target", &BenchMover::target)
        .field("label", &BenchMover::label);
}

// Children stand apart from their parent (local x, metres) so colliders do not all overlap.
std::string objectJson(const std::string& name, int depth, int& budget, const std::string& refPath, bool colliders = true,
                       int rootZ = 0) {
    int id = 20 - budget;
    std::string s = "{ \"name\": \"" + name + "\", \"transform\": { \"position\": [" + std::to_string(id % 4 * 3) +
                    ", 0, " + std::to_string(id / 4 * 3 + rootZ) + "], \"rotation\": [0, 90, 0] }, \"components\": [ " +
                    (colliders ? "{ \"type\": \"BoxCollider\", \"size\": [1, 1, 2], \"isTrigger\": true }," : "") +
                    " { \"type\": \"MeshRenderer\", \"mesh\": \"box\" },"
                    " { \"type\": \"BenchMover\", \"speed\": 2.5, \"offset\": [0, 1, 0], \"label\": \"x\", \"target\": \"" +
                    refPath + "\" } ]";
    --budget;
    if (depth > 0 && budget > 0) {
        s += ", \"children\": [ ";
        for (int k = 0; k < 4 && budget > 0; ++k) {
            if (k) s += ", ";
            s += objectJson(name + "_" + std::to_string(k), depth - 1, budget, refPath, colliders);
        }
        s += " ]";
    }
    return s + " }";
}

std::string scratchAssets() {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "ls_bench_scene";
    fs::create_directories(root / "prefabs");
    fs::create_directories(root / "scenes");
    int budget = 20;
    std::ofstream(root / "prefabs/p20.json") << objectJson("P", 3, budget, ".");
    budget = 20;
    std::ofstream(root / "prefabs/p20plain.json") << objectJson("P", 3, budget, ".", false);
    // 100 roots of 20 objects each, 20 m apart; references are scene paths to each root.
    for (bool colliders : {true, false}) {
        std::string scene = "{ \"objects\": [ ";
        for (int r = 0; r < 100; ++r) {
            int b = 20;
            if (r) scene += ",\n";
            scene += objectJson("R" + std::to_string(r), 3, b, "R" + std::to_string(r), colliders, r * 20);
        }
        scene += " ] }";
        std::ofstream(root / (colliders ? "scenes/big.json" : "scenes/bigPlain.json")) << scene;
    }
    std::ofstream(root / "scenes/build.json") << R"({ "scenes": [ { "index": 0, "name": "bigPlain", "file": "scenes/bigPlain.json" },
                                                    { "index": 1, "name": "big", "file": "scenes/big.json" } ] })";
    return root.string();
}

WorldOptions options() {
    WorldOptions o;
    o.assetsRoot = scratchAssets();
    return o;
}

// Arg 1: every object has a box collider (physics registration included); arg 0: renderers and
// behaviours only, the cost of the scene code itself; arg 2: with colliders, and their entry into
// the broadphase, which waits for the next step or query (a query far from everything asks for it).
void BM_InstantiatePrefab20(benchmark::State& state) {
    World world(options());
    world.log().setPrintLevel(LogLevel::Off);
    const bool intoBroadphase = state.range(0) == 2;
    Template t = world.scenes().prefab(state.range(0) ? "prefabs/p20.json" : "prefabs/p20plain.json");
    if (!t.valid()) {
        state.SkipWithError("prefab did not load");
        return;
    }
    int made = 0;
    for (auto _ : state) {
        // Copies stand 100 m apart along the road, clear of each other, as spawned traffic does.
        Object* o = world.instantiate(t, vec3(0, 0, 100.0f * float(made % 64)), quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(o);
        if (intoBroadphase) benchmark::DoNotOptimize(world.physics().sweepPoint({0, -1000, 0}, {0, -1000, 0.001f}));
        if (++made % 64 == 0) {
            state.PauseTiming();
            world.destroyScene();
            world.freeDestroyedNow();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = 20;
}
BENCHMARK(BM_InstantiatePrefab20)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Arg 1: every object has a box collider; arg 0: renderers and behaviours only.
void BM_LoadScene2000(benchmark::State& state) {
    World world(options());
    world.log().setPrintLevel(LogLevel::Off);
    std::vector<SceneProblem> problems;
    for (auto _ : state) {
        if (!world.scenes().loadNow(int(state.range(0)), problems)) {
            state.SkipWithError(problems.empty() ? "load failed" : problems[0].toString().c_str());
            return;
        }
    }
    state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(BM_LoadScene2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading and checking both scenes (what --validate does), to tell reading from building.
void BM_ReadScene2000(benchmark::State& state) {
    World world(options());
    world.log().setPrintLevel(LogLevel::Off);
    std::vector<SceneProblem> problems;
    for (auto _ : state)
        if (!world.scenes().validateAll(problems)) {
            state.SkipWithError("validation failed");
            return;
        }
}
BENCHMARK(BM_ReadScene2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
