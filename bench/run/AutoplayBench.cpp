// Ten simulated minutes of autoplay in an endless run, headless, in every environment (and the
// object menu's night and downtown city): how many frames a second the simulation runs at, what one
// frame costs (median and 99th percentile), peak resident memory, and whether the live objects,
// particles and missiles stay bounded (their peaks in the first and in the last minute). Compare
// an environment's median with the highway's: the argument is the build index of the scene ridden.
#include "App.h"
#include "Autoplay.h"
#include "Options.h"
#include "Replay.h"

#include "core/GraphicsQuality.h"
#include "core/RunSettings.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMinutes = 10;

// Readies a world as the game starts an endless ride in `env`: its settings and build list read
// and the run settings chosen. Returns the build index quick play names.
// The process's peak resident memory in MB (10^6 bytes); the kernel counts it in KiB.
// CPU seconds the whole process has used (every thread: the driver rasterises on its own).
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / 1e6;
}

int prepareEndlessRide(ls::World& world, int env) {
    std::string error;
    ls::loadSettings(world, "", error);
    std::vector<ls::SceneProblem> problems;
    world.scenes().loadBuildList(problems);
    ls::Options quick;
    quick.env = env;
    quick.mode = 2;
    return ls::applyQuickPlay(quick);
}

void BM_AutoplayTenMinutes(benchmark::State& state) {
    const int sceneIndex = int(state.range(0));
    for (auto _ : state) {
        ls::WorldOptions wo;
        wo.seed = 5;
        ls::World world(wo);
        // Endless, so the run never ends by itself; the object menu's scenes choose it themselves.
        const auto choice = gameplaySceneChoice(sceneIndex);
        prepareEndlessRide(world, choice ? choice->environment : 0);
        std::vector<ls::SceneProblem> problems;
        if (!world.scenes().loadNow(sceneIndex, problems)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        state.SetLabel(world.scenes().currentName());
        Autoplay bot(world);
        const int frames = kMinutes * 60 * 60;
        std::vector<double> costs;
        costs.reserve(size_t(frames));
        size_t firstMinutePeak = 0, lastMinutePeak = 0;
        size_t particlesFirst = 0, particlesLast = 0, missilesFirst = 0, missilesLast = 0;
        auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < frames; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            bot.beforeFrame();
            world.frame(kFrame);
            costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            size_t live = world.objectCount();
            if (k < 3600) firstMinutePeak = std::max(firstMinutePeak, live);
            if (k >= frames - 3600) lastMinutePeak = std::max(lastMinutePeak, live);
            if (k % 30 == 0 && (k < 3600 || k >= frames - 3600)) {
                size_t particles = 0;
                for (const ls::ParticleSystem* ps : world.findObjectsOfType<ls::ParticleSystem>())
                    particles += size_t(ps->particleCount());
                size_t missiles = world.findObjectsWithTag("missile").size();
                size_t& p = k < 3600 ? particlesFirst : particlesLast;
                size_t& m = k < 3600 ? missilesFirst : missilesLast;
                p = std::max(p, particles);
                m = std::max(m, missiles);
            }
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::sort(costs.begin(), costs.end());
        state.counters["frames_per_s"] = double(frames) / wall;
        state.counters["median_us"] = costs[costs.size() / 2];
        state.counters["p99_us"] = costs[size_t(double(costs.size()) * 0.99)];
        state.counters["peak_rss_MB"] = peakResidentMB();
        state.counters["objects_first_min"] = double(firstMinutePeak);
        state.counters["objects_last_min"] = double(lastMinutePeak);
        state.counters["particles_first_min"] = double(particlesFirst);
        state.counters["particles_last_min"] = double(particlesLast);
        state.counters["missiles_first_min"] = double(missilesFirst);
        state.counters["missiles_last_min"] = double(missilesLast);
        std::cout << bot.summary() << "\n";
    }
}
// Drawing every frame of a 1280×720 offscreen autoplay ride at the medium preset (ten seconds of
// play after the scene's first frame) in a gameplay scene: the argument is its build index, as for
// the soak. Frames are not waited for; the last one is read back, so the time includes finishing
// it. Peak resident memory is the process's while drawing.
void BM_AutoplayDrawn(benchmark::State& state) {
    const int sceneIndex = int(state.range(0));
    for (auto _ : state) {
        ls::WorldOptions wo;
        wo.seed = 5;
        wo.graphics = ls::GraphicsMode::Offscreen;
        wo.width = 1280;
        wo.height = 720;
        ls::World world(wo);
        if (!world.graphics().ok()) {
            state.SkipWithError(("no GL: " + world.graphics().error()).c_str());
            return;
        }
        world.graphics().setDrawWanted(true);
        const auto choice = gameplaySceneChoice(sceneIndex);
        prepareEndlessRide(world, choice ? choice->environment : 0);
        GraphicsQuality::apply(world, PlayerSettings::Quality::Medium);
        std::vector<ls::SceneProblem> problems;
        if (!world.scenes().loadNow(sceneIndex, problems)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        state.SetLabel(world.scenes().currentName());
        Autoplay bot(world);
        bot.beforeFrame();
        world.frame(kFrame);  // uploads and shader builds
        world.graphics().readPixel(0, 0);
        const int frames = 600;
        std::vector<double> costs;
        costs.reserve(size_t(frames));
        const double cpu0 = processCpuSeconds();
        auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < frames; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            bot.beforeFrame();
            world.frame(kFrame);
            costs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        world.graphics().readPixel(0, 0);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::sort(costs.begin(), costs.end());
        state.counters["frames_per_s"] = double(frames) / wall;
        // Less swayed by a busy machine than the wall clock: what the frames cost in CPU time.
        state.counters["cpu_ms_per_frame"] = (processCpuSeconds() - cpu0) * 1e3 / frames;
        state.counters["median_ms"] = costs[costs.size() / 2];
        state.counters["p99_ms"] = costs[size_t(double(costs.size()) * 0.99)];
        state.counters["peak_rss_MB"] = peakResidentMB();
        state.counters["triangles"] = world.graphics().stats().triangles;
        state.counters["draw_calls"] = world.graphics().stats().drawCalls;
    }
}
// every gameplay scene: the four environments' endless rides and the object menu's four
BENCHMARK(BM_AutoplayDrawn)->Arg(4)->Arg(7)->Arg(10)->Arg(13)->Arg(16)->Arg(17)->Arg(18)->Arg(19)->Iterations(1)->Unit(benchmark::kSecond);

// highway, snow, desert and city endless; the night city and downtown of the object menu
BENCHMARK(BM_AutoplayTenMinutes)->Arg(4)->Arg(7)->Arg(10)->Arg(13)->Arg(18)->Arg(19)->Iterations(1)->Unit(benchmark::kSecond);

// Thirty simulated minutes of autoplay in an endless run, headless: whether a frame late in the
// ride costs what it did early on. Frames are timed on the thread's own CPU clock, which a busy
// machine sways less than the wall clock; late_over_early is the mean of minutes 26-30 over the
// mean of minutes 2-5 (the first minute fills the road and warms the caches).
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

void BM_AutoplayThirtyMinutes(benchmark::State& state) {
    const int sceneIndex = int(state.range(0));
    for (auto _ : state) {
        ls::WorldOptions wo;
        wo.seed = 5;
        ls::World world(wo);
        const auto choice = gameplaySceneChoice(sceneIndex);
        prepareEndlessRide(world, choice ? choice->environment : 0);
        std::vector<ls::SceneProblem> problems;
        if (!world.scenes().loadNow(sceneIndex, problems)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        state.SetLabel(world.scenes().currentName());
        Autoplay bot(world);
        constexpr int kPerMinute = 60 * 60;
        std::vector<double> minute(30, 0.0);
        std::vector<size_t> objects(30, 0);
        for (int k = 0; k < 30 * kPerMinute; ++k) {
            const double t0 = threadCpuMicros();
            bot.beforeFrame();
            world.frame(kFrame);
            minute[size_t(k / kPerMinute)] += threadCpuMicros() - t0;
            objects[size_t(k / kPerMinute)] = std::max(objects[size_t(k / kPerMinute)], world.objectCount());
        }
        auto mean = [&](int from, int to) {  // minutes from..to, counted from 1
            double sum = 0;
            for (int m = from; m <= to; ++m) sum += minute[size_t(m - 1)];
            return sum / double((to - from + 1) * kPerMinute);
        };
        state.counters["early_us"] = mean(2, 5);
        state.counters["late_us"] = mean(26, 30);
        state.counters["late_over_early"] = mean(26, 30) / mean(2, 5);
        state.counters["objects_early"] = double(*std::max_element(objects.begin() + 1, objects.begin() + 5));
        state.counters["objects_late"] = double(*std::max_element(objects.begin() + 25, objects.end()));
        for (int m : {1, 10, 20, 30}) state.counters["minute" + std::to_string(m) + "_us"] = mean(m, m);
    }
}
BENCHMARK(BM_AutoplayThirtyMinutes)->Arg(4)->Arg(7)->Arg(10)->Arg(13)->Arg(18)->Arg(19)->Iterations(1)->Unit(benchmark::kSecond);

// What recording costs: ten simulated minutes of autoplay on the highway, endless, without (0)
// and with (1) a recording of every frame's input and the host's answers. mean_us is the whole frame, the recorder's
// own work included; replay_bytes is the size of the ten-minute recording as a file.
void BM_AutoplayRecording(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    for (auto _ : state) {
        ls::WorldOptions wo;
        wo.seed = 5;
        ls::World world(wo);
        const int sceneIndex = prepareEndlessRide(world, 0);
        std::vector<ls::SceneProblem> problems;
        // The game talks to its host through the session's host in both cases; it notes the
        // host's answers only while recording.
        auto host = std::make_unique<ls::SessionHost>(nullptr);
        ls::SessionHost* sessionHost = host.get();
        world.setHost(std::move(host));
        std::unique_ptr<ls::Recorder> recorder = recording ? std::make_unique<ls::Recorder>(world, sceneIndex, false, sessionHost) : nullptr;
        if (!world.scenes().loadNow(sceneIndex, problems)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        Autoplay bot(world);
        const int frames = kMinutes * 60 * 60;
        std::vector<double> costs;
        costs.reserve(size_t(frames));
        auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < frames; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            if (recorder) recorder->beforeFrame(kFrame);
            bot.beforeFrame();
            world.frame(kFrame);
            if (recorder) recorder->afterFrame();
            costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["mean_us"] = wall * 1e6 / frames;
        std::sort(costs.begin(), costs.end());
        state.counters["median_us"] = costs[costs.size() / 2];
        if (recorder) state.counters["replay_bytes"] = double(recorder->finish().encode().size());
    }
}
BENCHMARK(BM_AutoplayRecording)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Loading the highway scene (its file and every prefab it uses) into a world, once warm: the
// prefab descriptions and assets are cached after the first load, as they are for a retry.
void BM_LoadHighway(benchmark::State& state) {
    ls::World world;
    std::vector<ls::SceneProblem> problems;
    world.scenes().loadBuildList(problems);
    world.scenes().loadNow(2, problems);
    for (auto _ : state) {
        if (!world.scenes().loadNow(2, problems)) {
            state.SkipWithError("the highway scene does not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadHighway)->Unit(benchmark::kMillisecond);

// The first load in a fresh world: every scene and prefab file read and checked. The argument is
// the build index: each environment's scene and the object menu's four.
// Run one argument alone (--benchmark_filter=BM_LoadCold/5/) and first_ms is the load in a fresh
// process: nothing of the game's data read yet.
void BM_LoadCold(benchmark::State& state) {
    const int sceneIndex = int(state.range(0));
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ls::World>();
        std::vector<ls::SceneProblem> problems;
        world->scenes().loadBuildList(problems);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        if (!world->scenes().loadNow(sceneIndex, problems)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        state.PauseTiming();
        if (first) state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        first = false;
        state.SetLabel(world->scenes().currentName());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCold)->DenseRange(2, 13)->DenseRange(16, 19)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
