/*
 * Turns environment variables into two base folders and joins names onto them. It only builds
 * strings: no folder is created or checked for existence. An empty string stands for "no folder"
 * from the first lookup to the final path.
 */
#include "UserDirs.h"

#include <cstdlib>

#if defined(__ANDROID__)
#include <SDL.h>
#endif

namespace ls {

namespace {

constexpr const char* kFolder = "lanesplitter";

// Null, empty and relative values all come back empty, so baseDir needs just one test before
// falling back.
std::string absolute(const char* value) {
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// $XDG_…_HOME, else $HOME/<fallback>, as the base-directory rules say; empty with neither.
std::string baseDir(const std::function<const char*(const char*)>& env, const char* variable, const char* underHome) {
    if (std::string x = absolute(env(variable)); !x.empty()) return x;
    if (std::string home = absolute(env("HOME")); !home.empty()) return home + "/" + underHome;
    return "";
}

// Without the empty check, a missing folder would give "/settings.json", a path at the filesystem
// root.
std::string inside(const std::string& dir, const char* name) { return dir.empty() ? dir : dir + "/" + name; }

}  // namespace

std::string UserDirs::settingsFile() const { return inside(config, "settings.json"); }
std::string UserDirs::savesDatabase() const { return inside(data, "settings.db"); }
std::string UserDirs::replaysDir() const { return inside(data, "replays"); }

UserDirs userDirs(const std::function<const char*(const char*)>& env) {
    UserDirs d;
    // With XDG_DATA_HOME unset and HOME=/home/me, this gives /home/me/.local/share/lanesplitter.
    d.data = inside(baseDir(env, "XDG_DATA_HOME", ".local/share"), kFolder);
    d.config = inside(baseDir(env, "XDG_CONFIG_HOME", ".config"), kFolder);
    return d;
}

UserDirs userDirs() {
#if defined(__ANDROID__)
    // The app's private storage: no other app reads it, and it goes with the app.
    if (const char* own = SDL_AndroidGetInternalStoragePath(); own && *own) return UserDirs{own, own};
#endif
    // Android gets here only when SDL returns a null or empty path.
    return userDirs([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace ls
