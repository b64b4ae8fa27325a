/*
 * Holds the choices for the next run as static state and translates between scene numbers,
 * environment and mode pairs, and progress keys. Choose the environment before the mode:
 * chooseEnvironment restarts Prefernces as the bare word, and chooseMode appends its letter.
 */
#include "core/RunSettings.h"

int RunSettings::Environment = 0;
bool RunSettings::endless = false;
bool RunSettings::timed = false;
bool RunSettings::fuel = false;
int RunSettings::CurrentLevel = 0;
std::string RunSettings::Prefernces;
int RunSettings::Quads = 0;
bool RunSettings::isMusic = true;

std::optional<RunChoice> gameplaySceneChoice(int buildIndex) {
    // Scenes after the main menu run through all modes of one environment before the next, so k
    // equal to kModeCount is environment 1, mode 0.
    const int k = buildIndex - kMainMenuScene - 1;
    if (k < 0 || k >= kEnvironmentCount * kModeCount) return std::nullopt;
    return RunChoice{k / kModeCount, k % kModeCount};
}

const EnvironmentInfo* environmentAt(int environment) {
    if (environment < 0 || environment >= kEnvironmentCount) return nullptr;
    return &kEnvironments[size_t(environment)];
}

std::string levelProgressKey(int environment, int mode) {
    const EnvironmentInfo* env = environmentAt(environment);
    if (!env || mode < 0 || mode >= kModeCount) return {};
    return std::string(env->word) + kModes[size_t(mode)].letter;
}

void RunSettings::chooseEnvironment(int environment) {
    Environment = environment;
    const EnvironmentInfo* env = environmentAt(environment);
    Prefernces = env ? env->word : "";
}

void RunSettings::chooseMode(int m) {
    timed = m == kTimedMode;
    fuel = m == kFuelMode;
    endless = m == kEndlessMode;
    // An unknown mode has already cleared all three flags, so mode() then gives -1; the key stays
    // as it was.
    if (m < 0 || m >= kModeCount) return;
    const char letter = kModes[size_t(m)].letter;
    // The letter is not added twice; but "desert" ends in the timed letter by itself, so a key that
    // is still a bare environment word always takes it.
    const EnvironmentInfo* env = environmentAt(Environment);
    const bool bareWord = env && Prefernces == env->word;
    if (bareWord || Prefernces.empty() || Prefernces.back() != letter) Prefernces += letter;
}

int RunSettings::mode() {
    if (timed) return kTimedMode;
    if (fuel) return kFuelMode;
    if (endless) return kEndlessMode;
    return -1;
}
