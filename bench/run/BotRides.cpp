// How a ride without thought fares against the autoplay rider: one headless ride of a scene by one
// bot and seed, until the first crash or a cap on riding time, printed as one JSON line. Time-outs
// and won levels are not crashes: the bot plays the level again and the riding time runs on.
// bench/bots.py runs the whole table (every environment and mode, each bot, 20 seeds) in parallel.
//
//     bench_bot_rides --env 0 --mode timed --level 1 --bot line:3.5 --seed 7 [--cap 240]
//     bench_bot_rides --lanes --env 0 --mode timed     the scene's traffic lanes, one x a line
//
// Bots: "autoplay" (the app's rider), "novice" (the app's rider steering late and gently, as a new
// player), "handsoff" (no input but the panels' buttons), "line:X" (tilts only to hold x = X
// metres). --first-run stops when the first run ends (won, crashed or out of time). Riding time is scaled game time with the bike on the road:
// intro, pause and goal panels do not count.
#include "App.h"
#include "Autoplay.h"
#include "Options.h"

#include "core/RunSettings.h"
#include "core/RunState.h"
#include "hud/UIControl.h"
#include "platform/World.h"
#include "platform/scene/SceneManager.h"
#include "run/GamePlayController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Args {
    int env = 0, mode = kTimedMode, level = 1;
    std::string bot = "autoplay";
    unsigned seed = 1;
    double cap = 240;  // seconds of riding
    bool lanes = false;
    bool firstRun = false;  // stop when the first run ends
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        if (k == "--lanes" || k == "--first-run") {
            (k == "--lanes" ? a.lanes : a.firstRun) = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (k == "--env") a.env = std::atoi(v.c_str());
        else if (k == "--mode") a.mode = v == "timed" ? kTimedMode : v == "fuel" ? kFuelMode : v == "endless" ? kEndlessMode : -1;
        else if (k == "--level") a.level = std::atoi(v.c_str());
        else if (k == "--bot") a.bot = v;
        else if (k == "--seed") a.seed = unsigned(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--cap") a.cap = std::atof(v.c_str());
        else return false;
    }
    return a.mode >= 0 && a.env >= 0 && a.env < kEnvironmentCount;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: bench_bot_rides --env E --mode timed|fuel|endless [--level N] "
                             "[--bot autoplay|novice|handsoff|line:X] [--seed N] [--cap S] [--first-run] [--lanes]\n");
        return 2;
    }
    ls::WorldOptions wo;
    wo.seed = a.seed;
    ls::World world(wo);
    std::string error;
    ls::loadSettings(world, "", error);
    std::vector<ls::SceneProblem> problems;
    world.scenes().loadBuildList(problems);
    ls::Options quick;
    quick.env = a.env;
    quick.mode = a.mode;
    quick.level = a.level;
    const int index = ls::applyQuickPlay(quick);
    if (!world.scenes().loadNow(index, problems)) {
        std::fprintf(stderr, "bench_bot_rides: scene %d does not load\n", index);
        return 2;
    }
    if (a.lanes) {
        auto* gc = world.findObjectOfType<GamePlayController>();
        std::set<float> xs;
        if (gc)
            for (float x : gc->trafficPositions) xs.insert(x);
        for (float x : xs) std::printf("%g\n", double(x));
        return 0;
    }

    Autoplay bot(world);
    if (a.bot == "novice")
        bot.setStyle(Autoplay::Style::Novice);
    else if (a.bot == "handsoff")
        bot.setStyle(Autoplay::Style::HandsOff);
    else if (a.bot.rfind("line:", 0) == 0)
        bot.setStyle(Autoplay::Style::HoldLine, float(std::atof(a.bot.c_str() + 5)));
    else if (a.bot != "autoplay") {
        std::fprintf(stderr, "bench_bot_rides: no bot \"%s\"\n", a.bot.c_str());
        return 2;
    }

    double riding = 0;
    int coins = 0, lastCoins = 0, closeCalls = 0, runs = 0, wins = 0, timeouts = 0;
    bool crashed = false, ended = false, award = false, wasComplete = false;
    const char* first = "none";  // how the first run ended
    // Panels and reloads take frames of their own; a ride that stops riding altogether is cut off.
    const long long frameLimit = (long long)(a.cap / kFrame) * 4 + 3600;
    for (long long f = 0; f < frameLimit && riding < a.cap && !crashed && !(a.firstRun && runs > 0); ++f) {
        bot.beforeFrame();
        world.frame(kFrame);
        ls::Object* bike = world.findWithTag("Player");
        const bool onRoad = bike && bike->activeInHierarchy() && !RunCounters::isGameEnded;
        if (onRoad) riding += world.time().deltaTime;
        if (RunCounters::collectedCoinsCounts > lastCoins) coins += RunCounters::collectedCoinsCounts - lastCoins;
        lastCoins = RunCounters::collectedCoinsCounts;
        const UIControl* ui = UIControl::Static.get();
        const bool shownAward = ui && ui->messageParent && ui->messageParent->activeInHierarchy();
        if (shownAward && !award) ++closeCalls;
        award = shownAward;
        if (RunCounters::isGameEnded && !ended) {
            ++runs;
            if (LevelFlowFlags::timeend)
                ++timeouts;
            else
                crashed = true;
            if (runs == 1) first = LevelFlowFlags::timeend ? "timeout" : "crashed";
        }
        ended = RunCounters::isGameEnded;
        const auto* gc = world.findObjectOfType<GamePlayController>();
        const bool complete = gc && gc->ok;
        if (complete && !wasComplete && !ended) {
            ++runs;
            ++wins;
            if (runs == 1) first = "won";
        }
        wasComplete = complete;
    }
    std::printf("{\"env\": %d, \"mode\": %d, \"level\": %d, \"bot\": \"%s\", \"seed\": %u, \"crashed\": %s, "
                "\"riding_s\": %.2f, \"coins\": %d, \"close_calls\": %d, \"runs\": %d, \"wins\": %d, \"timeouts\": %d, \"first\": \"%s\"}\n",
                a.env, a.mode, a.level, a.bot.c_str(), a.seed, crashed ? "true" : "false", riding, coins, closeCalls,
                runs, wins, timeouts, first);
    return 0;
}
