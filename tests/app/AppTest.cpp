// The executable run in-process: arguments, exit codes and the lines it prints.
#include "App.h"
#include "Options.h"

#include "frontend/MainMenu.h"
#include "host/ADManager.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ls {
namespace {

struct Result {
    int code;
    std::string out, err;
};

Result runApp(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = runLanesplitter(args, out, err);
    return {code, out.str(), err.str()};
}

std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(App, HelpDocumentsEveryFlag) {
    Result r = runApp({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* flag : {"--headless", "--offscreen", "--scene", "--seed", "--frame-time", "--frames", "--seconds",
                             "--screenshot", "--scenario", "--dump", "--settings-db", "--config", "--validate",
                             "--autoplay", "--log", "--env", "--mode", "--level", "--help", "--version"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(App, VersionNamesTheReleaseTheCommitAndTheDataInUse) {
    Result r = runApp({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first.rfind("lanesplitter 0.", 0), 0u) << first;
    EXPECT_NE(first.find(" (commit "), std::string::npos) << first;
    EXPECT_EQ(first.back(), ')') << first;
    ASSERT_EQ(second.rfind("data: ", 0), 0u) << second;
    EXPECT_TRUE(std::filesystem::exists(second.substr(6) + "/scenes/build.json")) << second;
}

TEST(App, BadArgumentsExitWithTwoAndOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "ten"},
        {"--seed", "-3"},
        {"--frame-time", "0"},
        {"--log", "loud"},
        {"--env", "4"},
        {"--mode", "sprint"},
        {"--level", "0"},
        {"--headless", "--screenshot", "x.png"},
        {"--scene", "2", "--env", "1"},
        {"--frames", "1", "--seconds", "1"},
        {"--dump"},
        {"--headless", "--scenario", "/no/such/file.json"},
    };
    for (auto& args : cases) {
        Result r = runApp(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("lanesplitter: ", 0), 0u) << r.err;
    }
}

TEST(App, WithoutADisplayTheWindowedGameSaysWhatToUseInstead) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is present";
    Result r = runApp({"--frames", "1", "--settings-db", ::testing::TempDir() + "/nodisplay.db"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("lanesplitter: no display to open a window on; use --headless or --offscreen\n"), std::string::npos) << r.err;
}

TEST(App, AScenarioRunSetsTheExitCodeAndEndsWithTheCount) {
    std::string good = writeFile("good.json", R"({"scene": null, "store": {"coins": 40},
        "steps": [{"frames": 3}, {"expect": "store:coins", "equals": 40}]})");
    Result ok = runApp({"--headless", "--scenario", good, "--dump", "store:coins", "time.frameCount"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "1 passed, 0 failed\n{\"store:coins\":40,\"time.frameCount\":3}\n");

    std::string bad = writeFile("bad.json", R"({"scene": null,
        "steps": [{"frames": 1}, {"expect": "store:coins", "equals": 40}, {"expect": "time.frameCount", "equals": 1}]})");
    Result fail = runApp({"--headless", "--scenario", bad});
    EXPECT_EQ(fail.code, 1);
    EXPECT_EQ(fail.out, "step 2: store:coins: expected 40, actual 0\n1 passed, 1 failed\n");

    std::string broken = writeFile("broken.json", R"({"steps": [{"wiggle": 1}]})");
    Result data = runApp({"--headless", "--scenario", broken});
    EXPECT_EQ(data.code, 2);
    EXPECT_NE(data.err.find("step 1: unknown key \"wiggle\""), std::string::npos) << data.err;
}

TEST(App, AFrameTimeAndFrameCountDriveAHeadlessRun) {
    std::string s = writeFile("timing.json", R"({"scene": null, "steps": [{"seconds": 1}]})");
    Result r = runApp({"--headless", "--scenario", s, "--frame-time", "0.05", "--dump", "time.frameCount", "time.time"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"time.frameCount\":20"), std::string::npos) << r.out;
}

TEST(App, DumpingAPathThatNamesNothingIsBadData) {
    std::string s = writeFile("empty.json", R"({"scene": null})");
    Result r = runApp({"--headless", "--scenario", s, "--dump", "Nowhere:Thing.field"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("{\"Nowhere:Thing.field\":null}"), std::string::npos);
    EXPECT_NE(r.err.find("no object Nowhere"), std::string::npos);
}

TEST(App, QuickPlayWritesTheRunSettingsAndPicksTheGameplayScene) {
    struct Case {
        std::vector<std::string> args;
        int index;
        const char* prefernces;
        bool timed, fuel, endless;
        int level;
    };
    const Case cases[] = {
        {{"--env", "0", "--mode", "timed", "--level", "4"}, 2, "highwayt", true, false, false, 4},
        {{"--env", "1", "--mode", "fuel"}, 6, "snowf", false, true, false, 1},
        {{"--env", "2", "--mode", "endless"}, 10, "deserte", false, false, true, 0},
        {{"--env", "3", "--mode", "endless", "--level", "2"}, 13, "citye", false, false, true, 2},
        {{"--mode", "fuel"}, 3, "highwayf", false, true, false, 1},
    };
    for (const Case& c : cases) {
        ls::resetStatics();
        Options o;
        std::string error;
        ASSERT_TRUE(parseOptions(c.args, o, error)) << error;
        EXPECT_EQ(applyQuickPlay(o), c.index) << c.prefernces;
        EXPECT_EQ(MainMenu::Prefernces, c.prefernces);
        EXPECT_EQ(MainMenu::timed, c.timed);
        EXPECT_EQ(MainMenu::fuel, c.fuel);
        EXPECT_EQ(MainMenu::endless, c.endless);
        EXPECT_EQ(MainMenu::CurrentLevel, c.level) << c.prefernces;
        EXPECT_EQ(MainMenu::Environment, o.env.value_or(0));
    }
    ls::resetStatics();
}

TEST(App, SettingsFilesLayerAndSetTheTiltCalibration) {
    World world;
    std::string extra = writeFile("extra.json", R"({"tiltSensitivity": 1.25, "tiltNeutral": -0.05, "region": "CN"})");
    std::string error;
    ASSERT_TRUE(loadSettings(world, extra, error)) << error;
    EXPECT_EQ(world.config().get("region"), "CN");
    EXPECT_EQ(world.config().get("desktopAds"), "log") << "the defaults are read first";
    EXPECT_FALSE(world.config().getBool("developerShortcuts"));
    EXPECT_FLOAT_EQ(world.input().tiltSensitivity, 1.25f);
    EXPECT_FLOAT_EQ(world.input().tiltNeutral, -0.05f);

    std::string broken = writeFile("broken-settings.json", "{ \"region\": ");
    World other;
    EXPECT_FALSE(loadSettings(other, broken, error));
    EXPECT_NE(error.find(broken), std::string::npos);
}

TEST(App, TheShippedSettingsLeaveTheRegionToTheSceneUnlessAFileSetsOne) {
    // No user settings file here: only the shipped defaults and, in the second case, a --config file.
    const std::string home = ::testing::TempDir() + "/region-config-home";
    std::filesystem::create_directories(home);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const std::string english = writeFile("region-en.json", R"({"region": "EN"})");
    for (const std::string& extra : {std::string(), english}) {
        World world;
        std::string error;
        ASSERT_TRUE(loadSettings(world, extra, error)) << error;
        auto& o = world.createObject("ADManager");
        o.setActive(false);
        auto& ad = o.addComponent<ADManager>();
        ad.Locale_area = CN;  // as a Chinese build's scene sets it
        o.setActive(true);
        EXPECT_EQ(ad.isGuoNei, extra.empty()) << (extra.empty() ? "shipped defaults only" : "a settings file says EN");
    }
    ADManager::_instance.reset();
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace ls
