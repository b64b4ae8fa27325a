// Where the game looks for its data: the installed data folder at its place relative to the
// executable, else (only in a build folder) the data folder the build folder's note names.
#include "DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace ls {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name) {
    // One per process: the same suite may run at once from another build folder.
    fs::path p = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void makeDataAt(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json") << "{}";
}

void noteDataFolder(const fs::path& buildFolder, const fs::path& data) {
    fs::create_directories(buildFolder);
    std::ofstream(buildFolder / "data-folder.txt") << data.string() << "\n";
}

TEST(DataDir, AnInstalledCopyUsesTheDataFolderAtItsPlaceBesideGames) {
    fs::path prefix = freshFolder("data-installed");
    makeDataAt(prefix / "share" / "games" / "lanesplitter");
    std::string exe = (prefix / "games" / "lanesplitter").string();
    EXPECT_EQ(findDataDir(exe), (prefix / "share" / "games" / "lanesplitter").string());
    // No note beside it: the installed copy has no second place to look, and never a build tree.
    EXPECT_EQ(dataDirCandidates(exe).size(), 1u);
    EXPECT_TRUE(dataDirCandidates("").empty());
}

TEST(DataDir, OnlyABuildFolderFallsBackOnTheDataItsNoteNames) {
    fs::path root = freshFolder("data-build-folder");
    fs::path build = root / "build";
    fs::path source = root / "source" / "assets";
    makeDataAt(source);
    // A data folder without the build list is not the game's data (another program's, half a copy).
    fs::create_directories(root / "share" / "games" / "lanesplitter" / "scenes");
    std::string exe = (build / "lanesplitter").string();
    EXPECT_EQ(findDataDir(exe), "") << "no note yet";
    noteDataFolder(build, source);
    EXPECT_EQ(findDataDir(exe), source.string());
    // An installed data folder beside the build still comes first.
    makeDataAt(root / "share" / "games" / "lanesplitter");
    EXPECT_EQ(findDataDir(exe), (root / "share" / "games" / "lanesplitter").string());
}

TEST(DataDir, TheseTestsRunOnTheSourceTreesDataThroughTheirBuildFoldersNote) {
    std::string found = findDataDir(runningExecutable());
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::is_regular_file(fs::path(found) / "scenes" / "build.json")) << found;
    EXPECT_EQ(fs::path(found).filename(), "assets");
    EXPECT_EQ(buildFolderDataDir(runningExecutable()), found);
}

}  // namespace
}  // namespace ls
