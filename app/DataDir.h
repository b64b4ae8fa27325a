// Where the game finds its data (scenes, prefabs, pictures, settings defaults) and which build it is.
#pragma once

#include <string>
#include <vector>

namespace ls {

/// The folders tried for the game data, in order: `share/lanesplitter` beside the executable's
/// `bin/` (an installed copy), then the source tree's `assets/` the build was configured from
/// (a build folder). `executable` is the running program's path; empty skips the first.
std::vector<std::string> dataDirCandidates(const std::string& executable);

/// The first candidate that holds the build list (scenes/build.json); empty when none does.
std::string findDataDir(const std::string& executable);

/// The running program's own path (/proc/self/exe), or empty.
std::string runningExecutable();

/// "lanesplitter 0.1.0 (commit 1a2b3c4d5e6f)": the version and the commit the build was made from.
std::string versionLine();

}  // namespace ls
