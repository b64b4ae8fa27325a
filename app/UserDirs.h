// The player's own folders: where the game keeps the settings file, the saved progress and the
// kept runs, by the XDG base-directory rules. Every place that needs one asks here.
#pragma once

#include <functional>
#include <string>

namespace ls {

struct UserDirs {
    std::string data;    // $XDG_DATA_HOME/lanesplitter, else ~/.local/share/lanesplitter
    std::string config;  // $XDG_CONFIG_HOME/lanesplitter, else ~/.config/lanesplitter

    /// The player's settings file, config/settings.json; empty when there is no config folder.
    std::string settingsFile() const;
    /// The saved-progress database, data/settings.db; empty when there is no data folder.
    std::string savesDatabase() const;
    /// The kept runs, data/replays; empty when there is no data folder.
    std::string replaysDir() const;
};

/// The folders from the environment `env` (getenv's shape: null for unset). A base folder comes
/// from its $XDG_* variable when that holds an absolute path, else from an absolute $HOME; a
/// relative value is invalid by the rules and ignored, and with neither the folder is empty
/// (nothing is kept), never the working folder. On Android both are the app's own storage.
UserDirs userDirs(const std::function<const char*(const char*)>& env);
/// The same from the process's environment.
UserDirs userDirs();

}  // namespace ls
