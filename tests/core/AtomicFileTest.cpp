// Whole-file replacement: what stands at the path decides whether it may be replaced, and nothing
// planted beside it is ever written through.
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct AtomicFileTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders. Clearing the folder first removes what an aborted run with the same id
        // may have left.
        dir = fs::temp_directory_path() / ("ls-atomic-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads with a plain stream and not with AtomicFile, so the checks don't depend on the code
    // under test. A file that can't be opened reads as empty text.
    static std::string text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Everything in the folder: no temporary may be left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to compare with a
        // fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesARegularOneKeepingItsMode) {
    // The folder "deeper" does not exist yet, so the first write also has to create it.
    const fs::path p = dir / "deeper" / "f.json";
    std::string error;
    ASSERT_TRUE(ls::AtomicFile::write(p.string(), "one", error)) << error;
    EXPECT_EQ(text(p), "one");
    ::chmod(p.c_str(), 0600);
    // Replacing puts a new file in the old one's place, so the 0600 set above survives only if
    // write carries the mode over.
    ASSERT_TRUE(ls::AtomicFile::write(p.string(), std::string(100000, 'x'), error)) << error;
    EXPECT_EQ(text(p).size(), 100000u);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::directory_iterator(dir / "deeper")->path().filename(), "f.json");  // nothing else there
    std::string back;
    // Starts as true so that the check below proves read clears it for a file that exists.
    bool missing = true;
    ASSERT_TRUE(ls::AtomicFile::read(p.string(), back, error, &missing)) << error;
    EXPECT_FALSE(missing);
    EXPECT_EQ(back.size(), 100000u);
}

TEST_F(AtomicFileTest, NothingButARegularFileIsReplacedOrRead) {
    const fs::path fifo = dir / "fifo", sub = dir / "sub", sock = dir / "sock", dangling = dir / "dangling";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(sub);
    std::ofstream(sub / "keep.txt") << "keep";
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink(dir / "nowhere", dangling);
    const struct {
        fs::path path;
        const char* why;
    } cases[] = {{fifo, "FIFO"}, {sub, "directory"}, {sock, "socket"}, {"/dev/null", "device"}, {dangling, "leads nowhere"}};
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ls::AtomicFile::write(c.path.string(), "x", error)) << c.path;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        // For the link that leads nowhere only the write is checked.
        if (std::string(c.why) != "leads nowhere") {
            std::string out;
            error.clear();
            // A plain open of a FIFO for reading blocks until a writer comes, and none ever does
            // here, so a read that opened it that way would hang the test.
            EXPECT_FALSE(ls::AtomicFile::read(c.path.string(), out, error)) << c.path;  // never waits
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
    ::close(s);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(text(sub / "keep.txt"), "keep");
    // The same four entries as before: a refused write leaves no temporary behind either.
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "fifo", "sock", "sub"}));
}

TEST_F(AtomicFileTest, ALinkAtThePathReplacesItsTargetAndPlantedTemporariesAreNeverUsed) {
    const fs::path real = dir / "real.json", link = dir / "link.json", victim = dir / "victim.txt";
    std::ofstream(real) << "old";
    std::ofstream(victim) << "someone else's";
    fs::create_symlink(real, link);
    // Links planted at every name an older writer used for its temporary.
    for (const char* planted : {"link.json.tmp", "link.json.part", "real.json.tmp", "real.json.part"})
        fs::create_symlink(victim, dir / planted);
    std::string error;
    ASSERT_TRUE(ls::AtomicFile::write(link.string(), "new", error)) << error;
    // The link itself must stay a link: replacing the entry at the given path would turn it into a
    // regular file and leave real.json with the old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(text(real), "new");
    EXPECT_EQ(text(victim), "someone else's");
    // The seven are real.json, link.json, victim.txt and the four planted links.
    EXPECT_EQ(names().size(), 7u);  // no temporary left over
}

TEST_F(AtomicFileTest, TemporariesOfKilledWritersAreSweptButALiveOneIsNot) {
    const fs::path p = dir / "f.json";
    // The first two names end in six characters and differ only in the lock taken below. The third
    // ends in seven, and the sweep must leave it alone.
    std::ofstream(dir / ".f.json.dead01") << "half of a file";
    std::ofstream(dir / ".f.json.live01") << "being written";
    std::ofstream(dir / ".f.json.notours") << "another name";
    int live = ::open((dir / ".f.json.live01").c_str(), O_RDONLY);
    // The lock marks a writer still at work; a killed one loses its lock with its process. A flock
    // belongs to the open file and not to the process, so it also holds against another open in
    // this same test. It must stay held until write has returned.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    std::string error;
    ASSERT_TRUE(ls::AtomicFile::write(p.string(), "whole", error)) << error;
    ::close(live);
    EXPECT_EQ(names(), (std::vector<std::string>{".f.json.live01", ".f.json.notours", "f.json"}));
}

TEST_F(AtomicFileTest, KeptCopiesTakeTheNextFreeNumber) {
    const std::string base = (dir / "s.damaged").string();
    std::ofstream(base) << "first";
    std::string kept, error;
    // The base name is taken, so the copy goes to ".1" and the next to ".2". Nothing already kept
    // is overwritten, and the chosen path comes back in kept.
    ASSERT_TRUE(ls::AtomicFile::keepCopy(base, "second", kept, error)) << error;
    EXPECT_EQ(kept, base + ".1");
    ASSERT_TRUE(ls::AtomicFile::keepCopy(base, "third", kept, error)) << error;
    EXPECT_EQ(kept, base + ".2");
    EXPECT_EQ(text(base), "first");
    EXPECT_EQ(text(base + ".1"), "second");
    EXPECT_EQ(text(base + ".2"), "third");
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(AtomicFileTest, ReadingReportsAMissingFileAndRefusesAnOversizedOne) {
    std::string out, error;
    bool missing = false;
    // A caller that passes the flag treats absence as a normal result: read succeeds and sets it.
    EXPECT_TRUE(ls::AtomicFile::read((dir / "none").string(), out, error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(ls::AtomicFile::read((dir / "none").string(), out, error));  // no `missing`: an error
    std::ofstream(dir / "big") << std::string(2000, 'b');
    // The last argument is the size limit in bytes, and the file has twice that.
    EXPECT_FALSE(ls::AtomicFile::read((dir / "big").string(), out, error, &missing, 1000));
    EXPECT_NE(error.find("larger"), std::string::npos);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenLeavesTheOldFileWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    const fs::path p = dir / "f";
    std::ofstream(p) << "old";
    // The file itself stays writable, so writing in place would succeed. What fails is creating
    // the temporary beside it, as the error has to say.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(ls::AtomicFile::write(p.string(), "new", error));
    // Without the owner's rights back, TearDown could not delete the folder's contents.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
    EXPECT_EQ(text(p), "old");
}

}  // namespace
