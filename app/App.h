// The executable's work behind a thin main(): options, settings, the world, the scene, the loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ls {

class World;
class Config;
class Log;
struct Options;

/// Runs the game as `lanesplitter args…` would; returns the exit code (0, 1 a failed scenario
/// check, 2 bad arguments or data). Results go to `out`, problems (one line each) to `err`.
int runLanesplitter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Loads assets/config/settings.json, then the user's file, then `extraFile` (if not empty) into
/// world.config(), and applies the tilt calibration to the input. False with a line naming the file.
/// A user file that cannot be used is left as it is, named once in the log and to the player, and
/// the game goes on without it.
bool loadSettings(World& world, const std::string& extraFile, std::string& error);

/// Drops every value of `layer` (read from `file`) that has the wrong type or is out of range,
/// naming it, its file and what is used instead (the value in `below`, else the built-in one).
void checkSettings(Config& layer, const std::string& file, const Config& below, Log& log);

/// Writes the run settings of a quick play (environment, mode flags, level, Prefernces) as the
/// main menu would and returns the gameplay scene's build index.
int applyQuickPlay(const Options& o);

}  // namespace ls
