// The game run with its data reached only through the data files' access, as a phone reads it out
// of its package (where the data is no folder at all). The data is served from memory under the
// installed data folder's name, which does not exist on disk here: a loader that opened files
// itself would find nothing, and the run would differ from the same run on the data folder.
#include "DataDir.h"

#include "common/RunApp.h"
#include "platform/DataFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

namespace ls {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of a data folder, held in memory by its name inside it, served under `root`.
class PackedData : public DataSource {
public:
    PackedData(const fs::path& from, std::string root) : root_(std::move(root)) {
        for (auto& e : fs::recursive_directory_iterator(from))
            if (e.is_regular_file()) files_[fs::relative(e.path(), from).generic_string()] = slurp(e.path());
    }
    SDL_RWops* open(const std::string& path) override {
        auto it = files_.find(inside(path));
        if (it == files_.end()) return nullptr;
        opened.insert(it->first.substr(0, it->first.find('/')));
        return SDL_RWFromConstMem(it->second.data(), int(it->second.size()));
    }
    std::vector<std::string> list(const std::string& path, const std::string& extension) override {
        std::vector<std::string> out;
        const std::string folder = inside(path) + "/";
        for (auto& [name, bytes] : files_) {
            if (name.rfind(folder, 0) != 0 || name.find('/', folder.size()) != std::string::npos) continue;
            std::string file = name.substr(folder.size());
            std::string ext = fs::path(file).extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (ext == extension) out.push_back(file);
        }
        return out;
    }
    std::set<std::string> opened;  // the top folders of the data that were read

private:
    std::string inside(const std::string& path) const {
        return path.rfind(root_ + "/", 0) == 0 ? path.substr(root_.size() + 1) : "\n";
    }
    std::string root_;
    std::map<std::string, std::string> files_;
};

struct Served {
    explicit Served(DataSource& s) { setDataSource(&s); }
    ~Served() { setDataSource(nullptr); }
};

TEST(PackagedData, TheGameRunsTheSameOnDataReachedOnlyThroughTheDataFiles) {
    const std::string exe = runningExecutable();
    const std::string onDisk = findDataDir(exe);
    ASSERT_FALSE(onDisk.empty());
    // The installed data folder beside this build's programs: not there, so nothing can open it.
    const std::string packed = dataDirCandidates(exe).front();
    ASSERT_FALSE(fs::exists(packed)) << packed;
    PackedData data(onDisk, packed);

    const std::string dir = ::testing::TempDir() + "/packaged-data-" + std::to_string(::getpid());
    fs::create_directories(dir);
    auto ride = [&](const std::string& shot) {
        return runApp({"--offscreen", "--autoplay", "--seed", "3", "--frames", "90", "--env", "0", "--mode", "timed",
                       "--level", "1", "--screenshot", shot, "--settings-db", dir + "/" + fs::path(shot).stem().string() + ".db"});
    };
    AppResult disk = ride(dir + "/disk.png");
    if (disk.code != 0 && disk.err.find("drawing is off") != std::string::npos) GTEST_SKIP() << "no GL: " << disk.err;
    ASSERT_EQ(disk.code, 0) << disk.err;

    Served serve(data);
    AppResult version = runApp({"--version"});
    EXPECT_NE(version.out.find(packed), std::string::npos) << version.out;
    AppResult check = runApp({"--headless", "--validate"});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    AppResult inMemory = ride(dir + "/packed.png");
    ASSERT_EQ(inMemory.code, 0) << inMemory.err;
    EXPECT_EQ(inMemory.err, disk.err) << "the warnings differ";
    EXPECT_TRUE(slurp(dir + "/packed.png") == slurp(dir + "/disk.png")) << "the frames differ";
    for (const char* folder : {"scenes", "prefabs", "config", "materials", "textures", "audio"})
        EXPECT_TRUE(data.opened.count(folder)) << folder << " was never read through the data files";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ls
