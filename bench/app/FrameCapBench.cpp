// The player's frame-rate cap in a window run: the main menu (cheap to draw, so the cap and not the
// drawing sets the pace) with the cap at 60 and then at 30, in unattended runs of the game of their
// own reading a throwaway settings file, and the frames drawn per second of each. Each cap is run
// twice, a short and a long run, and the frames per second are the extra frames of the long one
// over its extra time, so starting the game and loading the scene do not count. A cap of 30
// should draw half as many frames a second as a cap of 60. It needs a display: without DISPLAY it
// reports that and measures nothing.
#include "App.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path root = fs::temp_directory_path() / ("lanesplitter-framecap-" + std::to_string(::getpid()));
    std::string oldConfig;
    bool hadConfig = false;
    Folder() {
        fs::create_directories(root / "config" / "lanesplitter");
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    ~Folder() {
        hadConfig ? (void)::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Seconds a window run of `frames` frames takes with the cap at `cap`; negative on failure.
double windowRun(const Folder& f, int cap, int frames, std::string& error) {
    std::ofstream(f.root / "config" / "lanesplitter" / "settings.json") << "{\"frameCap\": " << cap << "}\n";
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int code = ls::runLanesplitter({"--autoplay", "--scene", "mainMenu", "--seed", "3", "--frames",
                                          std::to_string(frames), "--settings-db", (f.root / "saves.db").string()},
                                         out, err);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0) {
        error = err.str();
        return -1;
    }
    return seconds;
}

// Frames drawn per second with the cap at `cap`, over `seconds` of riding; 0 on failure.
double framesPerSecond(const Folder& f, int cap, double seconds, std::string& error) {
    const int shortRun = cap, longRun = cap + int(seconds * cap);
    const double a = windowRun(f, cap, shortRun, error);
    const double b = a < 0 ? -1 : windowRun(f, cap, longRun, error);
    if (a < 0 || b <= a) return 0;
    return (longRun - shortRun) / (b - a);
}

void BM_WindowFrameCap(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display: run it with DISPLAY set (an Xvfb display will do)");
        return;
    }
    Folder f;
    constexpr double kSeconds = 4;
    double at60 = 0, at30 = 0;
    for (auto _ : state) {
        std::string error;
        at60 = framesPerSecond(f, 60, kSeconds, error);
        if (at60 > 0) at30 = framesPerSecond(f, 30, kSeconds, error);
        if (at60 <= 0 || at30 <= 0) {
            state.SkipWithError(("the window run failed: " + error).c_str());
            return;
        }
    }
    state.counters["fps_cap60"] = at60;
    state.counters["fps_cap30"] = at30;
    state.counters["cap60_over_cap30"] = at60 / at30;
}

}  // namespace

BENCHMARK(BM_WindowFrameCap)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
