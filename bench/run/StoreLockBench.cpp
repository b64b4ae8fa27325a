// An endless ride at 60 frames a second, headless, with its saves in a database file, while
// another program holds the database's write lock for 15 seconds: what a frame costs meanwhile
// (99th percentile and worst), and whether every value reached the file once the lock went.
#include "App.h"
#include "Autoplay.h"
#include "Options.h"

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr double kLockSeconds = 15;

// Another program: takes the write lock, says so, holds it, lets go by ending.
pid_t holdWriteLock(const std::string& path, double seconds) {
    // The pipe makes the caller wait until the child has tried for the lock, so timing cannot
    // begin before the database is held. -1 reports failure; any other value is a child the caller
    // has to wait for.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would leave it until
        // the first write. The byte sent is 1 if that worked and 0 if not.
        char ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(ready[1], &ok, 1);
        // The transaction stays open through the sleep and changes nothing. Ending with _exit
        // skips the exit handlers and destructors copied from the parent, and the system drops the
        // file lock with the process.
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ::_exit(0);
    }
    char ok = 0;
    ::close(ready[1]);
    // With the parent's own write end closed, a child that dies before writing gives end of file,
    // so read returns 0 instead of blocking for good.
    if (pid < 0 || ::read(ready[0], &ok, 1) != 1 || !ok) pid = -1;
    ::close(ready[0]);
    return pid;
}

void BM_RideWhileTheSavesAreLocked(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path dir = fs::temp_directory_path() / ("ls-store-lock-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string db = (dir / "settings.db").string();
        ls::WorldOptions wo;
        wo.seed = 5;
        ls::World world(wo);
        world.setStore(ls::SettingsStore::open(db, world.log()));
        std::string error;
        ls::loadSettings(world, "", error);
        std::vector<ls::SceneProblem> problems;
        world.scenes().loadBuildList(problems);
        ls::Options quick;
        quick.env = 0;
        quick.mode = 2;
        if (!world.scenes().loadNow(ls::applyQuickPlay(quick), problems)) {
            state.SkipWithError("the highway scene does not load");
            return;
        }
        Autoplay bot(world);
        // Taken only after the store is open and the scene loaded, so neither has to wait for the
        // lock.
        const pid_t holder = holdWriteLock(db, kLockSeconds);
        if (holder < 0) {
            state.SkipWithError("the lock could not be taken");
            return;
        }
        std::vector<double> costs;
        int writes = 0;
        const auto begin = Clock::now();
        auto next = begin;
        while (Clock::now() - begin < std::chrono::duration<double>(kLockSeconds)) {
            const auto t0 = Clock::now();
            bot.beforeFrame();
            world.frame(kFrame);
            // Besides the coins the bot picks up: something saved every half second.
            if (costs.size() % 30 == 0) world.store().SetInt("benchOdometer", int(++writes));
            costs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // Counted from the previous deadline, not from now, so a slow frame is made up by
            // shorter sleeps after it.
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
            std::this_thread::sleep_until(next);
        }
        int status = 0;
        ::waitpid(holder, &status, 0);
        const bool saved = world.store().flushNow();
        const std::int32_t coins = world.store().GetInt("coins");
        world.setStore(ls::SettingsStore::inMemory());
        // A second store opens the file afresh, so the check below does not ask the store that did
        // the writing.
        auto again = ls::SettingsStore::open(db, world.log());
        std::sort(costs.begin(), costs.end());
        state.counters["frames"] = double(costs.size());
        // With 900 frames the index is 891, which leaves 8 costlier frames above it.
        state.counters["p99_ms"] = costs[size_t(double(costs.size()) * 0.99)];
        state.counters["max_ms"] = costs.back();
        state.counters["all_saved"] = saved && again->GetInt("benchOdometer") == writes && again->GetInt("coins") == coins;
        fs::remove_all(dir);
    }
}
BENCHMARK(BM_RideWhileTheSavesAreLocked)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
