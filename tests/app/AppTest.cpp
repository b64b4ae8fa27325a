// The executable run in-process: arguments, exit codes and the lines it prints.
#include "App.h"
#include "Options.h"

#include "common/RunApp.h"

#include "menu/MainMenu.h"
#include "host/ADManager.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/host/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace ls {
namespace {

using Result = AppResult;

// Runs the program inside the test process and checks its exit code, standard output and error
// text; some tests call option parsing, quick play or settings loading directly. Code 0 is
// success, 1 a scenario with a failed expectation, 2 refused arguments or data. Input files come
// from writeFile, which overwrites a file of the same name and closes it before returning the
// path, so the program reads the whole text. Environment variables and game statics are shared by
// the whole process, so tests that change them put them back, through UserFolders or by hand.
std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(App, HelpDocumentsEveryFlag) {
    Result r = runApp({"--help"});
    EXPECT_EQ(r.code, 0);
    // The list is kept by hand: a new flag is checked only once it is added here.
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
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the tests below use the same form.
    EXPECT_EQ(first.rfind("lanesplitter 0.", 0), 0u) << first;
    EXPECT_NE(first.find(" (commit "), std::string::npos) << first;
    EXPECT_EQ(first.back(), ')') << first;
    // Stops the test if the prefix is missing, since the next line cuts off its six characters to
    // get the folder.
    ASSERT_EQ(second.rfind("data: ", 0), 0u) << second;
    EXPECT_TRUE(std::filesystem::exists(second.substr(6) + "/scenes/build.json")) << second;
}

// Each case must be refused with code 2 and exactly one line on the error stream, whether a flag
// is unknown, lacks its value, has a bad one or clashes with another.
TEST(App, BadArgumentsExitWithTwoAndOneLine) {
    // Several numbers would pass a careless conversion. 4294967297 is 2^32 + 1 and would wrap to
    // level 1, and 4294967298 to scene 2. " 3" and "0x1p-3" are accepted by the C library's
    // parsers, 1e-300 is positive but becomes 0 as a float, and 99999999999999999999 does not fit
    // in 64 bits.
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
        // Numbers are strict and range-checked.
        {"--level", "2147483648"},
        {"--level", "4294967297"},
        {"--level", "10000"},
        {"--level", " 3"},
        {"--scene", "4294967298"},
        {"--frame-time", "1e-300"},
        {"--frame-time", "nan"},
        {"--frame-time", "inf"},
        {"--frame-time", "0x1p-3"},
        {"--seconds", "1e400"},
        {"--seconds", "-1"},
        {"--seed", "+3"},
        {"--seed", "99999999999999999999"},
        {"--frames", "1e3"},
    };
    for (auto& args : cases) {
        Result r = runApp(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("lanesplitter: ", 0), 0u) << r.err;
    }
}

TEST(App, WithoutADisplayTheWindowedGameSaysWhatToUseInstead) {
    // With a display the run would open a real window, so the message can be tested only where
    // neither variable is set.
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
    // Only expectations are counted, not the step that runs frames. The frame count is still 3 at
    // the dump, so checking an expectation advances no frame.
    EXPECT_EQ(ok.out, "1 passed, 0 failed\n{\"store:coins\":40,\"time.frameCount\":3}\n");

    // The store has no coins here, so they read as 0. Steps are numbered from 1 with the frames
    // step included, which makes the failing one step 2; the run goes on after it, and the third
    // step still passes.
    std::string bad = writeFile("bad.json", R"({"scene": null,
        "steps": [{"frames": 1}, {"expect": "store:coins", "equals": 40}, {"expect": "time.frameCount", "equals": 1}]})");
    Result fail = runApp({"--headless", "--scenario", bad});
    EXPECT_EQ(fail.code, 1);
    EXPECT_EQ(fail.out, "step 2: store:coins: expected 40, actual 0\n1 passed, 1 failed\n");

    // A step with an unknown key is bad data, so the code is 2 and not the 1 of a failed
    // expectation.
    std::string broken = writeFile("broken.json", R"({"steps": [{"wiggle": 1}]})");
    Result data = runApp({"--headless", "--scenario", broken});
    EXPECT_EQ(data.code, 2);
    EXPECT_NE(data.err.find("step 1: unknown key \"wiggle\""), std::string::npos) << data.err;
}

TEST(App, AFrameTimeAndFrameCountDriveAHeadlessRun) {
    std::string s = writeFile("timing.json", R"({"scene": null, "steps": [{"seconds": 1}]})");
    Result r = runApp({"--headless", "--scenario", s, "--frame-time", "0.05", "--dump", "time.frameCount", "time.time"});
    EXPECT_EQ(r.code, 0) << r.err;
    // One second at 0.05 s a frame makes 20 frames, so the scenario's seconds are measured with
    // the frame time from the command line.
    EXPECT_NE(r.out.find("\"time.frameCount\":20"), std::string::npos) << r.out;
}

// The dump is still printed, with null for the path that was not found; the error text and code 2
// report the failure as well.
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
    // The scene index is 2 + 3 * environment + mode, with timed 0, fuel 1 and endless 2:
    // environment 3 with endless gives 2 + 9 + 2 = 13. The preference text is the environment's
    // name plus the first letter of the mode. Without --level, fuel starts at level 1 and endless
    // at 0.
    const Case cases[] = {
        {{"--env", "0", "--mode", "timed", "--level", "4"}, 2, "highwayt", true, false, false, 4},
        {{"--env", "1", "--mode", "fuel"}, 6, "snowf", false, true, false, 1},
        {{"--env", "2", "--mode", "endless"}, 10, "deserte", false, false, true, 0},
        {{"--env", "3", "--mode", "endless", "--level", "2"}, 13, "citye", false, false, true, 2},
        {{"--mode", "fuel"}, 3, "highwayf", false, true, false, 1},
    };
    for (const Case& c : cases) {
        // Quick play writes to statics, so flags left from the case before could hide one that
        // this case fails to set.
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
        // Without --env the environment is 0, as in the last case.
        EXPECT_EQ(MainMenu::Environment, o.env.value_or(0));
    }
    ls::resetStatics();
}

TEST(App, SettingsFilesLayerAndSetTheTiltCalibration) {
    World world;
    // These values must win over the shipped defaults, while keys that are not named here keep
    // theirs.
    std::string extra = writeFile("extra.json", R"({"tiltSensitivity": 1.25, "tiltNeutral": -0.05, "region": "CN"})");
    std::string error;
    ASSERT_TRUE(loadSettings(world, extra, error)) << error;
    EXPECT_EQ(world.config().get("region"), "CN");
    EXPECT_EQ(world.config().get("desktopAds"), "log") << "the defaults are read first";
    EXPECT_FALSE(world.config().getBool("developerShortcuts"));
    EXPECT_FLOAT_EQ(world.input().tiltSensitivity, 1.25f);
    EXPECT_FLOAT_EQ(world.input().tiltNeutral, -0.05f);

    // A broken file that was passed in explicitly makes loading fail, with its path in the error.
    // A broken file in the user's own settings folder is only reported, as a later test checks.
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
    // Copied, because the pointer from getenv may no longer be valid after the setenv below.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const std::string english = writeFile("region-en.json", R"({"region": "EN"})");
    // The empty path stands for no extra file.
    for (const std::string& extra : {std::string(), english}) {
        World world;
        std::string error;
        ASSERT_TRUE(loadSettings(world, extra, error)) << error;
        auto& o = world.createObject("ADManager");
        // Inactive until the region is set, so that activation sees the scene's value and the
        // settings together.
        o.setActive(false);
        auto& ad = o.addComponent<ADManager>();
        ad.Locale_area = CN;  // as a Chinese build's scene sets it
        o.setActive(true);
        EXPECT_EQ(ad.isGuoNei, extra.empty()) << (extra.empty() ? "shipped defaults only" : "a settings file says EN");
    }
    // This static outlives the worlds made in the loop, so it is cleared before another test can
    // find it.
    ADManager::_instance.reset();
    // A variable that was not set before is removed again, which is different from setting it to
    // an empty text.
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

TEST(App, ScenariosWithOutrageousInputEndInOneLineNamingTheFile) {
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(std::string(LS_TEST_DATA) + "/refused-scenarios")) files.push_back(e.path().string());
    // Makes sure the folder was found with its cases; an empty list would let the loop pass
    // without testing them.
    ASSERT_GE(files.size(), 6u);
    // Nested far deeper than the shipped case, and a file that never ends.
    files.push_back(writeFile("nested-100000.json", "{\"steps\": [{\"hostMessage\": \"x\", \"arg\": " + std::string(100000, '[') +
                                                        std::string(100000, ']') + "}]}"));
    // Reading this device never reaches an end, so the loader has to give up by itself for the
    // test to finish.
    files.push_back("/dev/zero");
    for (auto& f : files) {
        SCOPED_TRACE(f);
        Result r = runApp({"--headless", "--scenario", f});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("lanesplitter: " + f + ": ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The refusal must describe the problem with the input and not fall back to the wording
        // for a fault.
        EXPECT_EQ(r.err.find("unexpected fault"), std::string::npos) << r.err;
    }
}

TEST(App, ScenarioNumbersAtTheirLimitsAreTakenAndJustBeyondAreRefused) {
    struct Case {
        std::string json;
        bool ok;
    };
    // Limits are tried in pairs where possible: a frame time of 0.0001 is taken and 0.00009
    // refused, 2147483647 is taken and one more refused. 1e39 is a valid double but lies beyond
    // the largest float, about 3.4e38. A whole number written as 1e3 is refused as well.
    const std::vector<Case> cases = {
        {R"({"scene": null, "frameTime": 0.0001, "steps": [{"frames": 1}]})", true},
        {R"({"scene": null, "frameTime": 0.00009, "steps": []})", false},
        {R"({"scene": null, "store": {"coins": 2147483647}})", true},
        {R"({"scene": null, "store": {"coins": 2147483648}})", false},
        {R"({"scene": null, "store": {"coins": -2147483649}})", false},
        {R"({"scene": null, "host": {"getGGtype": 1e3}})", false},
        {R"({"scene": null, "steps": [{"frames": 18446744073709551615}]})", false},
        {R"({"scene": null, "steps": [{"seconds": 0.5}, {"tilt": [0, 0, -1]}]})", true},
        {R"({"scene": null, "steps": [{"tilt": 1e39}]})", false},
        {R"({"scene": null, "steps": [{"tap": [1e300, 0]}]})", false},
        {R"({"scene": null, "steps": [{"until": {"expectLog": "x"}, "within": 1e30}]})", false},
        {R"({"scene": null, "steps": [{"set": "store:coins", "value": -2147483648}, {"expect": "store:coins", "equals": -2147483648}]})", true},
        {R"({"scene": null, "statics": {"MainMenu::CurrentLevel": 1e10}})", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        Result r = runApp({"--headless", "--scenario", writeFile("limits.json", c.json)});
        EXPECT_EQ(r.code, c.ok ? 0 : 2) << r.err << r.out;
    }
    // The 63 arrays sit inside the root object, which makes 64 levels in all, and that depth must
    // still be accepted.
    std::string deep = std::string(63, '[') + std::string(63, ']');
    Result ok = runApp({"--headless", "--scenario", writeFile("deep-ok.json", R"({"scene": null, "note": )" + deep + "}")});
    EXPECT_EQ(ok.code, 0) << ok.err;
}

// Points the user settings and data folders at a temporary place for one test.
struct UserFolders {
    std::filesystem::path root;
    std::string oldConfig, oldData;
    // Tell a variable that was set to an empty text from one that was not set at all, so the
    // destructor can restore either state.
    bool hadConfig = false, hadData = false;
    // The process id keeps runs of the suite from different build folders out of each other's way.
    explicit UserFolders(const std::string& name)
        : root(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(root);
        // The settings folder is made in full so a test can write its file straight away. Under
        // data only the top folder is made, so anything below it was put there by the program.
        std::filesystem::create_directories(root / "config" / "lanesplitter");
        std::filesystem::create_directories(root / "data");
        // The old values are copied before the calls below replace them.
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
        if (const char* d = std::getenv("XDG_DATA_HOME")) hadData = true, oldData = d;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    // Runs also when an assertion ends the test early, so the changed variables do not reach the
    // next test.
    ~UserFolders() {
        hadConfig ? (void)::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
        hadData ? (void)::setenv("XDG_DATA_HOME", oldData.c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }
    std::string settingsFile() const { return (root / "config" / "lanesplitter" / "settings.json").string(); }
};

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Unlike a file passed with --config, a broken user file does not make loading fail. It is
// reported once in the log and once as a toast, none of its values is used, and it stays on disk
// as it was.
TEST(App, AMalformedUserSettingsFileIsLeftAloneAndTheGameStartsWithTheDefaults) {
    // The third case has a good region next to a number too large for a double, and the good part
    // must be dropped too. The UTF-16 text contains zero bytes, hence its explicit length of 6.
    // The last two cases have no text because the loop creates a directory or a link instead of a
    // file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", R"({"tiltSensitivity": 2, "region": )"},
        {"not JSON", "tiltSensitivity = 2\n"},
        {"valid but with a bad member", R"({"region": "CN", "tiltSensitivity": 2, "x": {"nested": 1}, "y": 1e400})"},
        {"an array", R"([{"tiltSensitivity": 2}])"},
        {"empty", ""},
        {"UTF-16", std::string("\xff\xfe{\0}\0", 6)},
        {"a huge number", R"({"tiltSensitivity": 1e400})"},
        {"a directory", ""},
        {"a symlink loop", ""},
    };
    for (auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        UserFolders folders("malformed-settings");
        const std::string file = folders.settingsFile();
        if (what == "a directory")
            std::filesystem::create_directories(file);
        else if (what == "a symlink loop")
            std::filesystem::create_symlink(file, file);
        else
            std::ofstream(file, std::ios::binary) << text;
        World world;
        auto host = std::make_unique<ScriptedHost>();
        // The world takes ownership of the host, so this pointer is kept for reading the recorded
        // calls and is valid only while the world lives.
        auto* h = host.get();
        world.setHost(std::move(host));
        std::string error;
        ASSERT_TRUE(loadSettings(world, "", error)) << error;
        // The default, where several of the files ask for 2.
        EXPECT_FLOAT_EQ(world.input().tiltSensitivity, 1.0f);
        EXPECT_FALSE(world.config().values().count("region")) << "nothing of the file is used";
        EXPECT_TRUE(world.log().contains("settings file " + file)) << world.log().lines().back().text;
        // The toast is counted after two frames, so one that is repeated on every frame would show
        // up as a count of 2.
        world.frame(0.02f);
        world.frame(0.02f);
        int toasts = 0;
        for (auto& c : h->calls)
            if (c.method == "androidToast" && c.arg.find(file) != std::string::npos) ++toasts;
        EXPECT_EQ(toasts, 1);
        if (what == "a directory") {
            EXPECT_TRUE(std::filesystem::is_directory(file));
        } else if (what == "a symlink loop") {
            EXPECT_TRUE(std::filesystem::is_symlink(file));
        } else {
            EXPECT_TRUE(bytesOf(file) == text) << "the file was changed";
        }
    }
}

// A well-formed file with one bad value still loads. The log must name the file and the key, and
// the setting falls back to its default.
TEST(App, BadSettingValuesAreNamedAndReplacedByTheirDefaults) {
    struct Case {
        // An empty expectValue skips the look at the config; the tilt cases use it, because their
        // result is read from the input instead.
        std::string json, key, expectValue;
    };
    // The sensitivity must be above 0, so both 0 and -1 are refused, and 1e39 does not fit in a
    // float. Region has no shipped default, so "(unset)" is the fallback passed to get below and
    // not a stored value.
    const std::vector<Case> cases = {
        {R"({"tiltSensitivity": "nan"})", "tiltSensitivity", ""},
        {R"({"tiltSensitivity": "inf"})", "tiltSensitivity", ""},
        {R"({"tiltSensitivity": 1e39})", "tiltSensitivity", ""},
        {R"({"tiltSensitivity": -1})", "tiltSensitivity", ""},
        {R"({"tiltSensitivity": 0})", "tiltSensitivity", ""},
        {R"({"tiltNeutral": 5})", "tiltNeutral", ""},
        {R"({"developerShortcuts": "yes"})", "developerShortcuts", "false"},
        {R"({"desktopAds": "popup"})", "desktopAds", "log"},
        {R"({"region": 1})", "region", "(unset)"},  // the scene's region then holds
        {R"({"storeUrl": ["https://x"]})", "storeUrl", "https://lanesplitter.example/store"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        UserFolders folders("bad-values");
        std::ofstream(folders.settingsFile()) << c.json;
        World world;
        std::string error;
        ASSERT_TRUE(loadSettings(world, "", error)) << error;
        EXPECT_TRUE(world.log().contains(folders.settingsFile())) << "the log names the file";
        EXPECT_TRUE(world.log().contains("\"" + c.key + "\"")) << "the log names the key";
        // Checked for each case, so a bad value of another key must not disturb the tilt either.
        EXPECT_FLOAT_EQ(world.input().tiltSensitivity, 1.0f);
        EXPECT_FLOAT_EQ(world.input().tiltNeutral, 0.0f);
        if (!c.expectValue.empty()) {
            EXPECT_EQ(world.config().get(c.key, "(unset)"), c.expectValue);
        }
    }
}

// With no scene, environment or mode given, autoplay goes through quick play, whose environment 0
// leads to the highway scene.
TEST(App, AutoplayWithNoSceneNamedRidesQuickPlay) {
    UserFolders folders("autoplay-quick");
    Result r = runApp({"--headless", "--autoplay", "--frames", "30", "--dump", "scene.name"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("autoplay: 1 run; last run: distance "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"scene.name\":\"highway\""), std::string::npos) << r.out;
}

TEST(App, UnattendedRunsLeaveThePlayersSavesAlone) {
    UserFolders folders("unattended");
    for (std::vector<std::string> args : {std::vector<std::string>{"--headless", "--autoplay", "--env", "0", "--frames", "30"},
                                          std::vector<std::string>{"--headless", "--frames", "3"}}) {
        Result r = runApp(args);
        EXPECT_EQ(r.code, 0) << r.err;
        // Only the autoplay run prints a summary; the plain headless run is there for the check on
        // the saves.
        if (args[1] == "--autoplay") {
            EXPECT_EQ(r.out.rfind("autoplay: 1 run; last run: distance ", 0), 0u) << r.out;
        }
    }
    // UserFolders made the data folder but nothing inside it, so this file would exist only if one
    // of the runs had opened the player's saves.
    EXPECT_FALSE(std::filesystem::exists(folders.root / "data" / "lanesplitter" / "settings.db"));
}

TEST(App, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // This run also finds out whether offscreen drawing works on this machine; if it does not, the
    // rest says nothing and is skipped.
    Result ok = runApp({"--offscreen", "--frames", "1", "--screenshot", ::testing::TempDir() + "/shot-ok.png"});
    if (ok.code != 0) GTEST_SKIP() << "no offscreen drawing here: " << ok.err;
    // The device opens normally but fails each write for lack of space, so the error shows only if
    // the program checks the writing and not just the opening.
    Result full = runApp({"--offscreen", "--frames", "1", "--screenshot", "/dev/full"});
    EXPECT_EQ(full.code, 2);
    EXPECT_NE(full.err.find("the screenshot /dev/full could not be written"), std::string::npos) << full.err;
    // The target must still be the device: a failed write may neither delete it nor put a regular
    // file in its place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(App, ASavesPathThatIsNotARegularFileIsRefused) {
    UserFolders folders("not-regular");
    // One path is a device and the other a directory; both exist, so it is their kind that has to
    // be refused.
    for (std::string p : {std::string("/dev/null"), (folders.root / "data").string()}) {
        Result r = runApp({"--headless", "--frames", "1", "--settings-db", p});
        EXPECT_EQ(r.code, 2) << p;
        EXPECT_NE(r.err.find("cannot be a saves database"), std::string::npos) << r.err;
    }
    // The refusal must leave the device as it was, not replaced by a database file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace ls
