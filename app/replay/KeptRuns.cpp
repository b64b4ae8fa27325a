/*
 * Saves a finished run over the last one of its environment and mode, and over the best one when
 * it went farther.
 */
#include "KeptRuns.h"

#include "Recording.h"
#include "UserDirs.h"
#include "core/RunSettings.h"

#include <cstdlib>
#include <filesystem>

namespace ls {

std::string keptReplayPath(const std::string& dir, const std::string& which, int environment, int mode) {
    // An index outside its table becomes "other" instead of reading past the end: environment -1
    // gives a name starting last-other-.
    const std::string env = environment >= 0 && environment < kEnvironmentCount ? kEnvironments[size_t(environment)].word : "other";
    const std::string m = mode >= 0 && mode < kModeCount ? kModes[size_t(mode)].name : "other";
    return dir + "/" + which + "-" + env + "-" + m + ".lsr";
}

std::string defaultReplaysDir() { return userDirs().replaysDir(); }

bool keepRun(const Recording& rec, const std::string& dir, std::string& error) {
    // The run that just ended is of the environment and mode chosen now, not at the recording's start.
    const int mode = RunSettings::mode();
    const int env = RunSettings::Environment;
    if (!rec.save(keptReplayPath(dir, "last", env, mode), error)) return false;
    const std::string bestPath = keptReplayPath(dir, "best", env, mode);
    Recording best;
    std::string why;
    // An equal distance keeps the older best. Why a kept best failed to load stays in `why`, so
    // `error` tells only of failed saves.
    if (std::filesystem::exists(bestPath) && best.load(bestPath, why) && best.result.distance >= rec.result.distance) return true;
    return rec.save(bestPath, error);
}

}  // namespace ls
