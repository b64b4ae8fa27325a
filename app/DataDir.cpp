/*
 * Each candidate folder gets one file test, and a folder that can't be read counts as one without
 * data, so the lookup itself reports no error: it just ends in an empty string.
 */
#include "DataDir.h"

#include "BuildInfo.h"

#include <filesystem>
#include <system_error>

#ifndef LS_ASSETS_DIR
#define LS_ASSETS_DIR "assets"
#endif

namespace ls {

namespace fs = std::filesystem;

std::vector<std::string> dataDirCandidates(const std::string& executable) {
    std::vector<std::string> out;
    if (!executable.empty()) {
        fs::path bin = fs::path(executable).parent_path();
        // For /opt/game/bin/lanesplitter, bin is /opt/game/bin and the folder tried is
        // /opt/game/share/lanesplitter.
        out.push_back((bin.parent_path() / "share" / "lanesplitter").lexically_normal().string());
    }
    out.push_back(LS_ASSETS_DIR);
    return out;
}

std::string findDataDir(const std::string& executable) {
    for (const std::string& dir : dataDirCandidates(executable)) {
        // With ec passed, a missing folder gives false instead of an exception.
        std::error_code ec;
        if (fs::is_regular_file(fs::path(dir) / "scenes" / "build.json", ec)) return dir;
    }
    return "";
}

std::string runningExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string versionLine() {
    return std::string("lanesplitter ") + kBuildVersion + " (commit " + kBuildCommit + ")";
}

}  // namespace ls
