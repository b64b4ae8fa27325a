// The table of environments and modes, the keys and scene indices built from it, the choices that
// write the run settings, and the reset of every process-wide value to a fresh process's.
#include "RunFixture.h"

#include "core/RunSettings.h"
#include "platform/Reflection.h"
#include "platform/World.h"
#include "run/FixedRunChoice.h"
#include "world/RoadGenerator.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

// The expected index is 2 + 3 x environment + the mode's place within its environment, so desert
// with fuel is 2 + 3 x 2 + 1 = 9. The index, the reverse lookup and the progress key are checked
// on the same rows, because all three must mean the same run.
TEST(RunTable, GameplayScenesFollowTheMainMenuThreePerEnvironment) {
    struct Case {
        int environment, mode, index;
        const char* key;
    };
    const Case cases[] = {
        {0, kTimedMode, 2, "highwayt"},  {0, kFuelMode, 3, "highwayf"}, {0, kEndlessMode, 4, "highwaye"},
        {1, kTimedMode, 5, "snowt"},     {2, kFuelMode, 9, "desertf"},  {3, kEndlessMode, 13, "citye"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gameplaySceneIndex(c.environment, c.mode), c.index) << c.key;
        auto choice = gameplaySceneChoice(c.index);
        // This check is fatal because the lines below dereference the choice.
        ASSERT_TRUE(choice) << c.key;
        EXPECT_EQ(choice->environment, c.environment);
        EXPECT_EQ(choice->mode, c.mode);
        EXPECT_EQ(levelProgressKey(c.environment, c.mode), c.key);
    }
    // The indices on both sides of the gameplay block belong to no run: the main menu and those
    // below it, and the first index past the last environment.
    for (int notGameplay : {-1, 0, kMainMenuScene, gameplaySceneIndex(kEnvironmentCount, 0)})
        EXPECT_FALSE(gameplaySceneChoice(notGameplay)) << notGameplay;
    // An environment or mode equal to its count is one past the end, and gives an empty key or a
    // null row.
    EXPECT_EQ(levelProgressKey(kEnvironmentCount, 0), "");
    EXPECT_EQ(levelProgressKey(0, kModeCount), "");
    EXPECT_EQ(environmentAt(-1), nullptr);
    EXPECT_EQ(environmentAt(kEnvironmentCount), nullptr);
}

TEST(RunTable, AFixedRunChoiceOverridesTheChosenRunAndIgnoresRowsOutsideTheTables) {
    ls::resetStatics();
    struct Case {
        int environment, mode;
        bool applies;
        const char* key;
    };
    // A row applies as a whole or not at all. With environment -1 the valid endless mode must not
    // be taken over either, and with a mode past the end the key must stay "snowt" instead of
    // restarting as "snow".
    const Case cases[] = {
        {3, kEndlessMode, true, "citye"}, {0, kEndlessMode, true, "highwaye"}, {2, kFuelMode, true, "desertf"},
        {kEnvironmentCount, kEndlessMode, false, "snowt"}, {-1, kEndlessMode, false, "snowt"},
        {1, kModeCount, false, "snowt"},
    };
    for (const Case& c : cases) {
        // What a front end chose before: a timed snow level 4.
        RunSettings::chooseEnvironment(1);
        // The mode has to follow the environment, since choosing an environment restarts the key:
        // first "snow", then "snowt".
        RunSettings::chooseMode(kTimedMode);
        RunSettings::CurrentLevel = 4;
        ls::World w;
        ls::Object& o = w.createObject("FixedRun");
        o.setActive(false);  // wakes with its fields set, as in a scene
        auto& f = o.addComponent<FixedRunChoice>();
        f.environment = c.environment;
        f.mode = c.mode;
        o.setActive(true);
        EXPECT_EQ(RunSettings::Prefernces, c.key) << c.environment << "/" << c.mode;
        EXPECT_EQ(RunSettings::Environment, c.applies ? c.environment : 1);
        EXPECT_EQ(RunSettings::mode(), c.applies ? c.mode : kTimedMode);
        EXPECT_EQ(RunSettings::CurrentLevel, 4) << "the level is left alone";
    }
    ls::resetStatics();
}

TEST(RunTable, EveryEnvironmentAndModeHasItsOwnStoredKeys) {
    // A set drops duplicates, so two runs sharing a key would make it smaller than the expected
    // total of two endless keys plus one key per mode for each environment. A shared key would let
    // one run overwrite the progress of another.
    std::set<std::string> keys;
    for (int e = 0; e < kEnvironmentCount; ++e) {
        keys.insert(kEnvironments[size_t(e)].endlessCoinKey);
        keys.insert(kEnvironments[size_t(e)].endlessCloseCallKey);
        for (int m = 0; m < kModeCount; ++m) keys.insert(levelProgressKey(e, m));
    }
    EXPECT_EQ(keys.size(), size_t(kEnvironmentCount * (2 + kModeCount)));
    EXPECT_STREQ(kEnvironments[0].endlessCoinKey, "Highwayendlesstarget");
    EXPECT_STREQ(kEnvironments[3].endlessCloseCallKey, "cityclosecall");
}

TEST(RunTable, TheBuildListHasAGameplaySceneForEveryRow) {
    ls::World w;  // the game's own assets
    std::vector<ls::SceneProblem> problems;
    // Without a build list the checks below would report every scene as missing, so the test stops
    // here.
    ASSERT_TRUE(w.scenes().loadBuildList(problems));
    std::set<int> listed;
    for (auto& e : w.scenes().buildList()) listed.insert(e.index);
    EXPECT_TRUE(listed.count(kMainMenuScene));
    for (int e = 0; e < kEnvironmentCount; ++e)
        for (int m = 0; m < kModeCount; ++m)
            EXPECT_TRUE(listed.count(gameplaySceneIndex(e, m))) << levelProgressKey(e, m) << " has no scene";
}

// Resets on both sides of a test, because the run settings are process-wide and would otherwise
// pass from one test to the next.
struct Choosing : ::testing::Test {
    void SetUp() override { ls::resetStatics(); }
    void TearDown() override { ls::resetStatics(); }
};

TEST_F(Choosing, AModeSetsExactlyOneFlagAndAppendsItsLetterOnce) {
    RunSettings::chooseEnvironment(1);
    EXPECT_EQ(RunSettings::Prefernces, "snow");
    // No mode flag is set yet, and mode() reports that as -1.
    EXPECT_EQ(RunSettings::mode(), -1);
    RunSettings::chooseMode(kTimedMode);
    EXPECT_EQ(RunSettings::Prefernces, "snowt");
    RunSettings::chooseMode(kTimedMode);  // the key already ends with the letter
    EXPECT_EQ(RunSettings::Prefernces, "snowt");
    EXPECT_TRUE(RunSettings::timed);
    EXPECT_FALSE(RunSettings::fuel || RunSettings::endless);

    RunSettings::Prefernces.pop_back();  // "back" from the level list
    RunSettings::chooseMode(kFuelMode);
    EXPECT_EQ(RunSettings::Prefernces, "snowf");
    EXPECT_EQ(RunSettings::mode(), kFuelMode);
    EXPECT_FALSE(RunSettings::timed || RunSettings::endless);

    RunSettings::chooseEnvironment(3);  // a new environment starts a new key
    RunSettings::chooseMode(kEndlessMode);
    EXPECT_EQ(RunSettings::Prefernces, "citye");
    EXPECT_EQ(RunSettings::mode(), kEndlessMode);
    // The main menu's registered names reach the same values.
    EXPECT_EQ(MainMenu::Prefernces, "citye");
    // A static field has no owner, so an empty component is enough to read it.
    EXPECT_EQ(ls::findStaticField("MainMenu::Environment")->get(ls::Component()).number(), 3);
}

// Looking only at the last letter would take "desert" for a key that already has its timed letter,
// and timed progress would go under "desert" instead of "desertt". The second choice shows that
// the letter is still not added twice.
TEST_F(Choosing, AnEnvironmentWordEndingInAModeLetterStillTakesTheLetter) {
    RunSettings::chooseEnvironment(2);  // "desert" ends in the timed letter
    RunSettings::chooseMode(kTimedMode);
    EXPECT_EQ(RunSettings::Prefernces, "desertt");
    RunSettings::chooseMode(kTimedMode);
    EXPECT_EQ(RunSettings::Prefernces, "desertt") << "still not twice";
    RunSettings::Prefernces.pop_back();
    RunSettings::chooseMode(kFuelMode);
    EXPECT_EQ(RunSettings::Prefernces, "desertf");
    // No letter is removed between these choices: each environment starts a new key, which must
    // then equal the one the table builds.
    for (int e = 0; e < kEnvironmentCount; ++e)
        for (int m = 0; m < kModeCount; ++m) {
            RunSettings::chooseEnvironment(e);
            RunSettings::chooseMode(m);
            EXPECT_EQ(RunSettings::Prefernces, levelProgressKey(e, m));
        }
}

// Values are first moved away from their defaults, so a reset that skipped one of them would show.
// The fresh missile count is 2, not the 5 that the run suites set for themselves.
TEST_F(Choosing, ResetPutsEveryRegisteredStaticBackAsAFreshProcessHasIt) {
    RunSettings::chooseEnvironment(2);
    RunSettings::chooseMode(kEndlessMode);
    RunSettings::isMusic = false;
    RunSettings::CurrentLevel = 7;
    playerBIKEControl::MissilesAmmo = 0;
    playerBIKEControl::bullets = 3;
    playerBIKEControl::thisPosition = {1, 2, 3};
    StopTyreSript::TryeAnimation = false;
    RoadGenerator::roadBlockCount = 9;
    GamePlayController::target = 250;
    int raised = 0;
    playerBIKEControl::gameEnded.add(this, [&](ls::Object*, const ls::EventArgs&) { ++raised; });
    ls::World w;
    // The wallet's world is still alive when the reset runs, so the null found afterwards comes
    // from the reset and not from the component's destruction.
    TotalCoins::staticInstance = &w.createObject("Wallet").addComponent<TotalCoins>();

    ls::resetStatics();

    EXPECT_EQ(RunSettings::Environment, 0);
    EXPECT_FALSE(RunSettings::endless);
    EXPECT_EQ(RunSettings::Prefernces, "");
    EXPECT_TRUE(RunSettings::isMusic);
    EXPECT_EQ(RunSettings::CurrentLevel, 0);
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 2);
    EXPECT_EQ(playerBIKEControl::bullets, 100);
    EXPECT_EQ(playerBIKEControl::thisPosition, ls::vec3(0));
    EXPECT_TRUE(StopTyreSript::TryeAnimation);
    EXPECT_EQ(RoadGenerator::roadBlockCount, 1);
    EXPECT_EQ(GamePlayController::target, 0);
    EXPECT_EQ(TotalCoins::staticInstance.get(), nullptr);
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    EXPECT_EQ(raised, 0) << "the event's handlers are dropped";
}

TEST(Statics, EveryStaticValueOfTheGameIsInTheTableThatResetsIt) {
    // A static data member declared in a game header ("static int target;") that is not registered
    // with staticField or staticEvent would carry one test's run into the next.
    namespace fs = std::filesystem;
    // Climbs two levels up from the test data folder to the directory that holds src.
    const fs::path src = fs::path(LS_TEST_DATA).parent_path().parent_path() / "src";
    std::set<std::string> registered;
    // Only the part after the class name is kept, so "GamePlayController::target" becomes
    // "target". Members of the same name in two classes therefore count as one, and registering
    // either satisfies the check for both.
    for (auto& f : ls::staticFieldTable()) registered.insert(f.name.substr(f.name.find("::") + 2));
    for (auto& r : ls::staticResetTable()) registered.insert(r.name.substr(r.name.find("::") + 2));
    // Matches a declaration on a single line that ends right after the name, and captures that
    // name: "static int target;" gives "target". Functions do not match because of their
    // parentheses, and constants, inline members and std::function members are excluded by the
    // lookahead.
    const std::regex member(R"(^\s*static\s+(?!constexpr|const\b|inline|void|std::function)[\w:<>, *&]+?\s+(\w+)\s*;)");
    int seen = 0;
    for (auto& dir : fs::directory_iterator(src)) {
        // The platform folder is skipped, as the check covers the game's own headers.
        if (!dir.is_directory() || dir.path().filename() == "platform") continue;
        for (auto& e : fs::recursive_directory_iterator(dir.path())) {
            if (e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, member)) continue;
                ++seen;
                EXPECT_TRUE(registered.count(m[1])) << e.path().filename().string() << ":" << n << ": static " << m[1]
                                                    << " is not registered, so nothing resets it";
            }
        }
    }
    // If the path or the pattern stopped matching, the loops would find nothing and pass; this
    // minimum turns that into a failure.
    EXPECT_GT(seen, 30);
}

}  // namespace
