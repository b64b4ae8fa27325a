// The runs kept for the player: the last and the best of each environment and mode.
#pragma once

#include <string>

namespace ls {

struct Recording;

/// Where the last and best runs are kept: `dir`/last-<environment>-<mode>.lsr and best-….lsr.
std::string keptReplayPath(const std::string& dir, const std::string& which, int environment, int mode);
/// The player's replays folder (UserDirs); "" when the player has no data folder.
std::string defaultReplaysDir();
/// Keeps `rec` as the last run of its environment and mode, and as the best when it went farther
/// than the best kept (or none is kept, or that one cannot be read). Problems go to `error`.
bool keepRun(const Recording& rec, const std::string& dir, std::string& error);

}  // namespace ls
