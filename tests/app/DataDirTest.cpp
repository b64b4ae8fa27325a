// Where the game looks for its data: an installed copy's share/lanesplitter, else the source tree.
#include "DataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ls {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name) {
    fs::path p = fs::path(::testing::TempDir()) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void makeDataAt(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json") << "{}";
}

TEST(DataDir, AnInstalledCopyUsesTheShareFolderBesideItsBinFolder) {
    fs::path prefix = freshFolder("data-installed");
    makeDataAt(prefix / "share" / "lanesplitter");
    std::string exe = (prefix / "bin" / "lanesplitter").string();
    EXPECT_EQ(findDataDir(exe), (prefix / "share" / "lanesplitter").string());
}

TEST(DataDir, ABuildFolderFallsBackToTheSourceTreesAssets) {
    fs::path prefix = freshFolder("data-build-folder");
    // A share folder without the build list is not the game's data (another program's, half a copy).
    fs::create_directories(prefix / "share" / "lanesplitter" / "scenes");
    std::string exe = (prefix / "build" / "lanesplitter").string();
    std::string found = findDataDir(exe);
    EXPECT_TRUE(fs::is_regular_file(fs::path(found) / "scenes" / "build.json")) << found;
    EXPECT_EQ(fs::path(found).filename(), "assets");
    EXPECT_EQ(findDataDir(""), found);
    EXPECT_EQ(dataDirCandidates(exe).front(), (prefix / "share" / "lanesplitter").string());
    EXPECT_EQ(dataDirCandidates("").size(), 1u);
}

}  // namespace
}  // namespace ls
