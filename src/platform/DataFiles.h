// The game data's files by their names inside the data folder ("scenes/build.json"), read through
// SDL's file access: plain files on a desktop, the package's own assets on Android, where SDL looks
// a relative name up inside the APK. Loaders read data through these and never open the folder
// themselves, so one lookup serves both.
#pragma once

#include <string>
#include <vector>

struct SDL_RWops;

namespace ls {

/// `name` inside the data folder `root`. An empty root leaves the name relative: SDL then opens it
/// from the APK's assets on Android and from the working folder elsewhere.
std::string dataPath(const std::string& root, const std::string& name);

/// Reads the whole data file into `bytes`; false when there is no such file or it cannot be read.
bool readDataFile(const std::string& root, const std::string& name, std::string& bytes);

/// Whether the data file is there (a file, not a folder).
bool dataFileExists(const std::string& root, const std::string& name);

/// The files of a data folder with this extension (".png"), sorted; empty where folders cannot be
/// listed (an APK's assets).
std::vector<std::string> listDataFolder(const std::string& root, const std::string& folder, const std::string& extension);

/// Where the data files come from: SDL's file access by default. A stand-in (an APK's assets in
/// memory, for instance) replaces both operations at once; nullptr restores the default.
struct DataSource {
    virtual ~DataSource() = default;
    /// The file at `path` opened for reading, or nullptr.
    virtual SDL_RWops* open(const std::string& path) = 0;
    /// The names of the files in the folder at `path` with this extension, in any order.
    virtual std::vector<std::string> list(const std::string& path, const std::string& extension) = 0;
};
void setDataSource(DataSource* source);

/// The running program's own path (/proc/self/exe), or empty.
std::string runningExecutable();

/// The data folder a build folder names for the programs built in it: the build writes the
/// one-line note `data-folder.txt` beside them. Empty for a program with no note beside it (an
/// installed copy), so an installed program never falls back on the tree it was built from.
std::string buildFolderDataDir(const std::string& executable);

}  // namespace ls
