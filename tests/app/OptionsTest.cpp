// The command line as a player types it: every option with a value also takes it after "=", and
// the menu entry that starts the game names the class its window carries.
#include "Options.h"
#include "WindowIcon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ls {
namespace {

// Every field the parser sets, as one line, so two parses compare whole.
std::string describe(const Options& o) {
    std::ostringstream s;
    s << o.headless << o.offscreen << o.validate << o.autoplay << o.randomInput << "|" << o.scene.value_or("-") << "|"
      << (o.seed ? std::to_string(*o.seed) : "-") << "|" << o.frameTime.value_or(-1) << "|" << o.frames.value_or(-1) << "|"
      << o.seconds.value_or(-1) << "|" << o.screenshot << "|" << o.scenario << "|" << o.settingsDb.value_or("-") << "|"
      << o.config << "|" << o.record << "|" << o.replay << "|" << o.replaysDir.value_or("-") << "|" << int(o.logLevel) << "|"
      << o.env.value_or(-1) << "|" << o.mode.value_or(-1) << "|" << o.level.value_or(-1) << "|" << o.width.value_or(-1) << "x"
      << o.height.value_or(-1) << "|";
    for (auto& d : o.dump) s << d << ",";
    return s.str();
}

Options parsed(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(args, o, error)) << error;
    return o;
}

TEST(Options, EveryOptionWithAValueTakesItAfterAnEqualsSign) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--scene", "garage"}, {"--seed", "5"}, {"--frame-time", "0.02"}, {"--frames", "30"},
        {"--seconds", "2.5"}, {"--screenshot", "a.png"}, {"--scenario", "s.json"}, {"--settings-db", "x/settings.db"},
        {"--config", "c.json"}, {"--log", "debug"}, {"--replays-dir", "runs"}, {"--record", "r.lsr"},
        {"--replay", "r.lsr"}, {"--env", "2"}, {"--mode", "endless"}, {"--level", "3"}, {"--dump", "store:coins"},
        {"--size", "960x720"},
        // The value is everything after the first "=", further signs included.
        {"--config", "a=b.json"},
    };
    for (const auto& [option, value] : cases)
        EXPECT_EQ(describe(parsed({option + "=" + value})), describe(parsed({option, value}))) << option << "=" << value;
    // After "=" a value may begin with dashes, as it cannot after a space.
    EXPECT_EQ(parsed({"--screenshot=--odd.png"}).screenshot, "--odd.png");
    // --dump goes on collecting paths after its first.
    EXPECT_EQ(parsed({"--dump=store:coins", "scene.name"}).dump, (std::vector<std::string>{"store:coins", "scene.name"}));
    EXPECT_EQ(*parsed({"--headless", "--seed=5", "--frames", "3"}).seed, 5u);
    const Options sized = parsed({"--offscreen", "--size", "1560x720"});
    EXPECT_EQ(*sized.width, 1560);
    EXPECT_EQ(*sized.height, 720);
}

TEST(Options, AnEqualsSignIsRefusedOnAFlagAndAnEmptyValueIsNoValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--headless=1", "--headless takes no value"},
        {"--version=2", "--version takes no value"},
        {"--seed=", "--seed needs a value"},
        {"--record=", "--record needs a value"},
        {"--seed=-1", "--seed needs a whole number, got -1"},
        {"--bogus=3", "unknown argument --bogus (see --help)"},
        // A screen is two whole numbers, neither 0 nor past what a GL surface can be.
        {"--size=960", "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, got 960"},
        {"--size=0x720", "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, got 0x720"},
        {"--size=960x-720", "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, got 960x-720"},
        {"--size=99999x720", "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, got 99999x720"},
        {"--size=960x720x2", "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192, got 960x720x2"},
    };
    for (const auto& [arg, message] : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions({arg}, o, error)) << arg;
        EXPECT_EQ(error, message) << arg;
    }
}

TEST(Options, TheMenuEntryNamesTheClassOfTheGamesWindow) {
    std::ifstream entry(std::string(LS_TEST_DATA) + "/../../dist/org.lanesplitter.LaneSplitter.desktop");
    ASSERT_TRUE(entry);
    std::string line, wmClass;
    while (std::getline(entry, line))
        if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(15);
    EXPECT_EQ(wmClass, kWindowClass);
    EXPECT_EQ(std::string(kWindowClass) + ".desktop", "org.lanesplitter.LaneSplitter.desktop")
        << "Wayland ties a window to the menu entry whose file is named after its class";
    EXPECT_EQ(windowIconPng().substr(1, 3), "PNG");
}

}  // namespace
}  // namespace ls
