// The run settings (the player's front-end choices, which live for the process and are never
// stored) and the one table of environments and modes: the words and letters of the level-progress
// keys, the stored keys of the endless goals and the build index of every gameplay scene.
// Adding an environment is a row of kEnvironments plus its three gameplay scenes in build.json.
#pragma once

#include <array>
#include <optional>
#include <string>

/// One environment a run takes place in.
struct EnvironmentInfo {
    const char* word;                 // first part of the level-progress key; the menu's name
    const char* endlessCoinKey;       // stored base of the endless coin goal (goal = base + 100)
    const char* endlessCloseCallKey;  // stored base of the endless close-call goal (goal = base + 5)
};

/// By RunSettings::Environment.
inline constexpr std::array<EnvironmentInfo, 4> kEnvironments{{
    {"highway", "Highwayendlesstarget", "Highwayclosecall"},
    {"snow", "Snowendlesstarget", "Snowclosecall"},
    {"desert", "desertendlesstarget", "desertclosecall"},
    {"city", "cityendlesstarget", "cityclosecall"},
}};

/// One mode of a run: timed (a countdown clock), fuel (the same countdown as a gauge), endless.
struct ModeInfo {
    const char* name;    // as the command line writes it
    char letter;         // last character of the level-progress key
};

/// By mode number: 0 timed, 1 fuel, 2 endless.
inline constexpr std::array<ModeInfo, 3> kModes{{{"timed", 't'}, {"fuel", 'f'}, {"endless", 'e'}}};
inline constexpr int kTimedMode = 0;
inline constexpr int kFuelMode = 1;
inline constexpr int kEndlessMode = 2;

inline constexpr int kEnvironmentCount = int(kEnvironments.size());
inline constexpr int kModeCount = int(kModes.size());

/// Build index of the main menu; the gameplay scenes follow it, three per environment.
inline constexpr int kMainMenuScene = 1;

/// The gameplay scene of environment e and mode m: 1 + 3·e + m + 1.
constexpr int gameplaySceneIndex(int environment, int mode) { return kMainMenuScene + kModeCount * environment + mode + 1; }

/// The environment and mode whose gameplay scene has this build index, if it is one.
struct RunChoice {
    int environment = 0;
    int mode = 0;
};
std::optional<RunChoice> gameplaySceneChoice(int buildIndex);

/// A timed or fuel level's coin target before any reward lowers it: 30 a level up to level 4, then
/// 50 a level.
constexpr int levelCoinTarget(int level) { return level * (level <= 4 ? 30 : 50); }
/// A timed or fuel level's countdown in seconds.
constexpr float levelSeconds(int level) { return level <= 4 ? 30.0f : level <= 7 ? 60.0f : 120.0f; }

/// The row of an environment, or null outside the table.
const EnvironmentInfo* environmentAt(int environment);

/// The level-progress key of an environment and mode: "highway" + 't'. Empty outside the tables.
std::string levelProgressKey(int environment, int mode);

/// The front end's choices, read by the run. The registered names are the main menu's
/// ("MainMenu::Environment", …): the main menu's component derives from this and registers them.
struct RunSettings {
    static int Environment;         // row of kEnvironments
    static bool endless;
    static bool timed;
    static bool fuel;
    static int CurrentLevel;        // the chosen level's number, from 1; left alone by an endless choice
    static std::string Prefernces;  // level-progress key: environment word + mode letter
    static int Quads;               // chosen vehicle model, 0..2
    static bool isMusic;

    /// Choosing an environment: Environment = e and Prefernces = its word (mode letter dropped).
    static void chooseEnvironment(int environment);
    /// Choosing a mode sets all three flags (exactly one true) and appends the mode's letter to
    /// Prefernces unless the key already ends with it after the environment's word.
    static void chooseMode(int mode);
    /// The mode the flags name, or -1 when none was chosen.
    static int mode();
};
