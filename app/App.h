// The executable's work behind a thin main(): options, settings, the world, the scene, the loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ls {

class World;
struct Options;

/// Runs the game as `lanesplitter args…` would; returns the exit code (0, 1 a failed scenario
/// check, 2 bad arguments or data). Results go to `out`, problems (one line each) to `err`.
int runLanesplitter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Loads assets/config/settings.json, then the user's file, then `extraFile` (if not empty) into
/// world.config(), and applies the tilt calibration to the input. False with a line naming the file.
bool loadSettings(World& world, const std::string& extraFile, std::string& error);

/// Writes the run settings of a quick play (environment, mode flags, level, Prefernces) as the
/// main menu would and returns the gameplay scene's build index.
int applyQuickPlay(const Options& o);

}  // namespace ls
