// The ghost of the best endless run, seen through a scripted ride: its line counts in the heads-up
// display's words and unit, it leaves the screen while a menu is over the ride, and a ghost level with the
// bike in its lane rides beside it rather than inside it.
#include "Replay.h"

#include "common/GameStatics.h"
#include "common/RunApp.h"
#include "core/RunSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace ls {
namespace {

TEST(Ghost, TheLineCountsInTheHudsUnitLeavesForTheMenusAndTheGhostRidesBesideTheBike) {
    // A folder of this process's own: other build folders may run the suite at the same time.
    const std::string dir = ::testing::TempDir() + "/ghost-beside-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A best run that rode the middle line a little slower than the player: a few metres behind.
    Recording best;
    best.endless = true;
    best.environment = 0;
    for (int k = 0; k < 60 * 30; ++k) {
        Recording::Frame frame;
        frame.dt = 1.0f / 60;
        best.frames.push_back(frame);
        best.track.push_back({0, 0.5f + float(k) * 43.0f / 60.0f});
    }
    std::string error;
    ASSERT_TRUE(best.save(keptReplayPath(dir, "best", 0, kEndlessMode), error)) << error;

    const std::string script = dir + "/ride.json";
    std::ofstream(script) << R"({
      "scene": "highwayEndless", "seed": 1, "frameTime": 0.016666667, "host": {"getLanguageType": 0},
      "statics": {"MainMenu::timed": false, "MainMenu::fuel": false, "MainMenu::endless": true, "MainMenu::Environment": 0},
      "steps": [
        {"frames": 2}, {"keyDown": "Return"}, {"frames": 1}, {"keyUp": "Return"}, {"seconds": 2},
        {"expect": "Player.position", "near": [0, 0, 88], "tolerance": 3},
        {"expect": "//ghost rider.position", "near": [1.2, 0, 86], "tolerance": 1.1},
        {"expect": "//ghost rider line.active", "equals": true},
        {"expect": "//ghost rider distance:Text.text", "equals": "best run: 2 m behind"},
        {"tap": "UIWorld/Controls/pauseIngame"},
        {"expect": "UIWorld/PauseMenu.active", "equals": true},
        {"expect": "//ghost rider line.active", "equals": false},
        {"tap": "UIWorld/PauseMenu/settings"},
        {"expect": "//ghost rider line.active", "equals": false},
        {"keyDown": "Escape"}, {"frames": 1}, {"keyUp": "Escape"}, {"frames": 1},
        {"tap": "UIWorld/PauseMenu/resume"}, {"frames": 1},
        {"expect": "//ghost rider line.active", "equals": true}
      ]})";
    resetGameStatics();
    AppResult r = runApp({"--headless", "--scenario", script, "--replays-dir", dir});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ls
