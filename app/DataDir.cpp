/*
 * Finds the game's data folder by trying candidates in order until one holds the build list, and
 * words the version line.
 */
#include "DataDir.h"

#include "BuildInfo.h"
#include "platform/DataFiles.h"

#include <filesystem>

#ifndef LS_INSTALL_DATADIR
#define LS_INSTALL_DATADIR "../share/games/lanesplitter"
#endif

namespace ls {

namespace fs = std::filesystem;

std::vector<std::string> dataDirCandidates(const std::string& executable) {
    std::vector<std::string> out;
    if (!executable.empty()) {
        fs::path bin = fs::path(executable).parent_path();
        // Normalised as text, without touching the disk: /opt/games/lanesplitter with the default
        // gives /opt/share/games/lanesplitter. An absolute `LS_INSTALL_DATADIR` would replace
        // `bin` altogether.
        out.push_back((bin / LS_INSTALL_DATADIR).lexically_normal().string());
        if (std::string noted = buildFolderDataDir(executable); !noted.empty()) out.push_back(noted);
    }
#ifdef LS_PACKAGED_DATADIR
    // A build whose data travels inside the program's own package (the page's file system).
    out.push_back(LS_PACKAGED_DATADIR);
#endif
    return out;
}

std::string findDataDir(const std::string& executable) {
    // Order decides: an installed folder wins over the build folder's note.
    for (const std::string& dir : dataDirCandidates(executable))
        if (dataFileExists(dir, "scenes/build.json")) return dir;
    return "";
}

std::string versionLine() {
    return std::string("lanesplitter ") + kBuildVersion + " (commit " + kBuildCommit + ")";
}

}  // namespace ls
