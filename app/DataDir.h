// Where the game finds its data (scenes, prefabs, pictures, settings defaults) and which build it is.
#pragma once

#include "platform/DataFiles.h"  // runningExecutable()

#include <string>
#include <vector>

namespace ls {

/// The folders tried for the game data, in order: the installed data folder, at the place the
/// build compiled in relative to the executable's own folder (`../share/games/lanesplitter` from
/// `games/`); then, only for a program run from its build folder, the data folder that build
/// folder notes (the source tree's `assets/`). `executable` is the running program's path; empty
/// leaves the first out. An installed copy has no note beside it, so it never runs on a build
/// tree, and the program carries no path of the machine it was built on.
std::vector<std::string> dataDirCandidates(const std::string& executable);

/// The first candidate that holds the build list (scenes/build.json); empty when none does.
std::string findDataDir(const std::string& executable);

/// "lanesplitter 0.1.0 (commit 1a2b3c4d5e6f)": the version and the commit the build was made from.
std::string versionLine();

}  // namespace ls
