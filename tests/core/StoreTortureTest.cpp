// The saves database under abuse: killed writers, a full disk, a read-only disk, locks held by
// other programs, game processes starting together and a damaged page. Each ends with every value
// whose write had returned still readable.
#include "core/PlayerSettings.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own, made before the test starts, with the database directly in
// it. Children keep a log of their own, since what they add to a copy of this one would never
// reach the parent.
struct Torture : ::testing::Test {
    fs::path dir;
    std::string path;
    ls::Log log;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ls-torture-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
};

// A forked child that reports its failures as text; empty means it passed.
template <class Body>
std::string inChild(Body body) {
    // The pipe is the only way back: after fork() the child works on a copy of memory, so
    // variables it changes and test failures it records are lost to the parent.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string failures = body();
        (void)!::write(fds[1], failures.data(), failures.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe holds would block the child in write() and the parent in waitpid() for good.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crashed child may have sent nothing, which would otherwise count as a pass.
    if (!WIFEXITED(status)) got += "child died with signal " + std::to_string(WTERMSIG(status));
    return got;
}

// Needs a std::string named failures in scope. It notes the failed condition and carries on, so
// one run reports all of them.
#define CHILD_CHECK(cond)                                                   \
    do {                                                                    \
        if (!(cond)) failures += std::string("failed: ") + #cond + "\n"; \
    } while (0)

TEST_F(Torture, AThousandKilledWritersLoseNoWriteThatReturned) {
    constexpr int kTrials = 1000;
    // A fixed seed gives the same series of waits in each run, though the exact moment of each
    // kill still depends on the scheduler.
    std::mt19937 rng(7);
    std::vector<int> acknowledgedTrials;
    int lastN = -1;
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            ls::Log childLog;
            auto s = ls::SettingsStore::open(path, childLog);
            s->SetInt("trial" + std::to_string(trial), trial);
            // Sent once the trial's own key is written. Being negative, it can't be mistaken for a
            // counter, which starts at 0.
            int mark = -1;
            (void)!::write(fds[1], &mark, sizeof mark);
            for (int i = 0;; ++i) {
                // Values rise across trials as long as one trial makes fewer than 100000 writes:
                // write 12 of trial 3 stores 300012, above everything from trial 2. That lets a
                // single number stand for the newest write.
                s->SetInt("n", trial * 100000 + i);
                (void)!::write(fds[1], &i, sizeof i);
            }
        }
        ::close(fds[1]);
        // Kill it at a random moment: sometimes before its first write, mostly in mid-stream.
        int wait = int(rng() % 24) - 4;
        // wait runs from -4 to 19, and at 0 or below the loop reads nothing, so the kill comes at
        // once. A last of -2 means no report, -1 means only the trial's key was reported, and 0 or
        // more is a counter.
        int got = 0, last = -2;
        bool trialKept = false;
        for (int v; got < wait && ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v); ++got) {
            if (v == -1) trialKept = true;
            last = v;
        }
        ::kill(child, SIGKILL);
        // A pipe keeps its bytes after the writer dies, so reading to the end counts every write
        // that was reported, including those sent between the last read and the kill.
        for (int v; ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v);) {  // sent before it died
            if (v == -1) trialKept = true;
            last = v;
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (trialKept) acknowledgedTrials.push_back(trial);
        // A trial killed before its first counter leaves the earlier number standing, and that one
        // must still be in the file.
        if (last >= 0) lastN = trial * 100000 + last;
        // Between these checks the parent leaves the file alone, so the next writer is the one
        // that has to open what the killed one left.
        if (trial % 50 == 0 || trial == kTrials - 1) {
            auto s = ls::SettingsStore::open(path, log);
            // At least, not equal: a write may be committed and its writer killed before reporting
            // it. With 300012 reported, the file may rightly hold 300013.
            ASSERT_GE(s->GetInt("n", -1), lastN) << "trial " << trial;
        }
    }
    auto s = ls::SettingsStore::open(path, log);
    // No later trial writes these keys again, so a lost one can't be covered up by a newer value.
    for (int t : acknowledgedTrials) ASSERT_EQ(s->GetInt("trial" + std::to_string(t), -1), t);
    EXPECT_GE(s->GetInt("n", -1), lastN);
    // Guards against an empty success: if most children died before their first write, the loop
    // above would have little to check.
    EXPECT_GT(acknowledgedTrials.size(), size_t(kTrials / 2));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_FALSE(log.contains("damaged"));
}

// The player's settings file, its writer killed at random moments: the file is always a whole JSON
// object holding the last save that returned (or the one under way), with every other member kept.
TEST_F(Torture, KilledSettingsFileWritersLeaveTheLastSavedFileWhole) {
    constexpr int kTrials = 200;
    const std::string file = (dir / "settings.json").string();
    const std::string padding(64 * 1024, 'p');  // a big member, so kills land inside writes
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the first child starts.
    std::ofstream(file) << nlohmann::json{{"padding", padding}, {"musicVolume", 0}}.dump();
    std::mt19937 rng(11);
    int lastSaved = 0, halfWritten = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            PlayerSettings p;
            for (int i = 1;; ++i) {
                // Keeps the volume within 0 to 100 and makes each save differ from the one before.
                // Trial 2 starts with 15, then 16, and 100 is followed by 0.
                p.musicVolume = (trial * 7 + i) % 101;
                std::string error;
                // A save that fails ends the child by a normal exit, which the parent tells apart
                // from its own SIGKILL.
                if (!p.save(file, error)) ::_exit(3);
                (void)!::write(fds[1], &p.musicVolume, sizeof p.musicVolume);
            }
        }
        ::close(fds[1]);
        const int wait = int(rng() % 6);
        // Must follow the child's formula with i = 1. After each report v the save under way is v
        // + 1, with 100 going back to 0.
        int next = (trial * 7 + 1) % 101;  // the value of the save under way
        for (int got = 0, v; got < wait && ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v); ++got) {
            lastSaved = v;
            next = (v + 1) % 101;
        }
        ::kill(child, SIGKILL);
        for (int v; ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v);) {
            lastSaved = v;
            next = (v + 1) % 101;
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": the writer failed on its own";
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // With exceptions off, broken text gives a discarded value, which is not an object, so a
        // torn file fails the next check with a message.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object()) << "trial " << trial << ": " << text.size() << " bytes that are not a whole file";
        ASSERT_EQ(j.value("padding", std::string()), padding) << "trial " << trial;
        const int got = j.value("musicVolume", -1);
        // If the kill came before the new file took the old one's place, the last reported value
        // stands; if it came after, the next one does. Anything else means a lost or mixed save.
        ASSERT_TRUE(got == lastSaved || got == next) << "trial " << trial << ": " << got << ", saved " << lastSaved;
        // The two can be equal at the start of a trial, when the first new value happens to match
        // what the file already held; that is not counted.
        if (got == next && got != lastSaved) ++halfWritten;
        // A save that landed without a report is now the file's content, so the next trial has to
        // start from it.
        lastSaved = got;
    }
    EXPECT_FALSE(fs::exists(file + ".damaged"));
    int leftovers = 0;
    // rfind with position 0 tests for a prefix. Files left by killed writers are counted and
    // recorded, but do not fail the test.
    for (auto& e : fs::directory_iterator(dir)) leftovers += e.path().filename().string().rfind(".settings.json.", 0) == 0;
    RecordProperty("savesUnderWayThatLanded", halfWritten);
    RecordProperty("temporariesOfKilledWriters", leftovers);
}

// A small filesystem of its own, in a mount namespace of the child: true when the machine allows it.
bool mountSmallDisk(const fs::path& at, const char* options) {
    // Gives the calling process its own view of the mounts, which ends with it. This needs
    // privileges that many machines refuse, and it must run in a child so that the test process
    // keeps its own view.
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Where the root mount is shared, a mount made here would spread to the rest of the system;
    // making all of them private first prevents that.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
}

TEST_F(Torture, AFullDiskKeepsTheStoreReadsItsValuesAndSavesOnceThereIsRoom) {
    fs::create_directories(dir / "disk");
    std::string result = inChild([&]() -> std::string {
        std::string failures;
        fs::path disk = dir / "disk";
        if (!mountSmallDisk(disk, "size=512k")) return "SKIP";
        std::string db = (disk / "settings.db").string();
        ls::Log l;
        ls::SettingsStore::OpenOptions o;
        o.retrySeconds = 0;
        o.busyTimeoutMs = 100;
        // The temporary store closes at the end of the statement, so the database exists with its
        // 1234 before the filler takes the remaining space.
        ls::SettingsStore::open(db, l, o)->SetInt("TotalCoins", 1234);
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            std::string block(4096, 'x');
            // Writes until the stream fails, which is when the disk has no room for more.
            while (filler.write(block.data(), std::streamsize(block.size()))) {}
        }
        {
            auto s = ls::SettingsStore::open(db, l, o);
            CHILD_CHECK(s->GetInt("TotalCoins") == 1234);
            // Thousands of new keys need new pages, so they can't all slip into free space within
            // pages the database already has.
            for (int k = 0; k < 3000; ++k) s->SetInt("key" + std::to_string(k), k);
            s->SetInt("TotalCoins", 1300);
            CHILD_CHECK(!s->saving());
            auto notes = s->takeNotices();
            CHILD_CHECK(notes.size() == 1);
            CHILD_CHECK(!notes.empty() && notes[0].find("存储空间已满") != std::string::npos);  // says why
            CHILD_CHECK(!fs::exists(db + ".damaged"));
            // The filler's stream was closed by its scope. A deleted file that is still open would
            // keep its space, and the flush would find the disk as full as before.
            fs::remove(disk / "filler");
            CHILD_CHECK(s->flushNow());
            CHILD_CHECK(s->saving());
        }
        auto again = ls::SettingsStore::open(db, l, o);
        CHILD_CHECK(again->GetInt("TotalCoins") == 1300);
        // Adds up the lost keys so that a failure is one line in the report and not thousands.
        int missing = 0;
        for (int k = 0; k < 3000; ++k) missing += again->GetInt("key" + std::to_string(k), -1) == k ? 0 : 1;
        CHILD_CHECK(missing == 0);
        return failures;
    });
    if (result == "SKIP") GTEST_SKIP() << "this machine does not let a test mount a small tmpfs (needs a mount namespace)";
    EXPECT_EQ(result, "");
}

// A disk with a few hundred KiB free: thousands of commits in a row never fill it, because the
// write-ahead log is folded back and cut short, and on a full disk a checkpoint makes the room.
TEST_F(Torture, ANearlyFullDiskKeepsSavingBecauseTheLogStaysSmall) {
    fs::create_directories(dir / "disk");
    std::string result = inChild([&]() -> std::string {
        std::string failures;
        fs::path disk = dir / "disk";
        if (!mountSmallDisk(disk, "size=2m")) return "SKIP";
        std::string db = (disk / "settings.db").string();
        ls::Log l;
        ls::SettingsStore::open(db, l)->SetInt("coins", 0);
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            std::string block(1024, 'x');
            // Takes 1500 of the 2048 KiB, which leaves less than 548 KiB for the database, its log
            // and everything else.
            for (int k = 0; k < 1500; ++k) filler.write(block.data(), std::streamsize(block.size()));
        }
        std::uintmax_t largestWal = 0;
        {
            auto s = ls::SettingsStore::open(db, l);
            // The 6000 writes go to only 51 keys, coins and key0 to key49, so the data stays small
            // and only the log could fill the disk.
            for (int k = 1; k <= 3000; ++k) {
                s->SetInt("coins", k);
                s->SetInt("key" + std::to_string(k % 50), k);
                if (k % 100 == 0) {
                    std::error_code ec;
                    // The -wal file has to exist at each sample: for a missing file this call
                    // gives the largest possible number, and the limit below would fail.
                    largestWal = std::max(largestWal, fs::file_size(db + "-wal", ec));
                }
            }
            CHILD_CHECK(s->saving());
            CHILD_CHECK(s->takeNotices().empty());
        }
        CHILD_CHECK(largestWal < 400 * 1024);
        auto again = ls::SettingsStore::open(db, l);
        CHILD_CHECK(again->GetInt("coins") == 3000);
        // key0 is written whenever k divides by 50, so its last value comes from the final round.
        CHILD_CHECK(again->GetInt("key0") == 3000);
        return failures;
    });
    if (result == "SKIP") GTEST_SKIP() << "this machine does not let a test mount a small tmpfs (needs a mount namespace)";
    EXPECT_EQ(result, "");
}

// Purchases killed at random moments: the item and its price are one commit, so the coins always
// account for every item bought.
TEST_F(Torture, KilledPurchasesNeverKeepTheItemWithoutItsPrice) {
    constexpr int kTrials = 200, kStart = 1000000, kPrice = 250;
    {
        auto s = ls::SettingsStore::open(path, log);
        s->SetInt("TotalCoins", kStart);
        s->SetInt("NitrousCount", 0);
    }
    std::mt19937 rng(5);
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            ls::Log childLog;
            auto s = ls::SettingsStore::open(path, childLog);
            for (int i = 0;; ++i) {
                {
                    // The group ends at the inner brace, before the coin is added and the report
                    // sent, so a report means the whole purchase was committed.
                    ls::SettingsStore::Group purchase(*s);
                    s->SetInt("NitrousCount", s->GetInt("NitrousCount") + 1);
                    s->AddInt("TotalCoins", -kPrice);
                }
                s->AddInt("coins", 1);  // riding in between
                (void)!::write(fds[1], &i, sizeof i);
            }
        }
        ::close(fds[1]);
        const int wait = int(rng() % 8);
        // Reports serve only to time the kill. What is left in the pipe is not read, because the
        // check compares two values in the file with each other.
        for (int got = 0, v; got < wait && ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v); ++got) {}
        ::kill(child, SIGKILL);
        ::close(fds[0]);
        // The next child opens the same database, so this one must be gone, with its locks, before
        // the loop goes on.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    auto s = ls::SettingsStore::open(path, log);
    const int bought = s->GetInt("NitrousCount");
    // With nothing bought the sum below would hold without testing anything.
    EXPECT_GT(bought, 0);
    // Four purchases must leave 1000000 - 4 * 250 = 999000. An item kept without its price would
    // leave the balance 250 too high.
    EXPECT_EQ(s->GetInt("TotalCoins"), kStart - kPrice * bought) << bought << " bought";
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

TEST_F(Torture, AReadOnlyDiskKeepsTheValuesAndSavesWhenItIsWritableAgain) {
    fs::create_directories(dir / "disk");
    std::string result = inChild([&]() -> std::string {
        std::string failures;
        fs::path disk = dir / "disk";
        if (!mountSmallDisk(disk, "size=1m")) return "SKIP";
        std::string db = (disk / "settings.db").string();
        ls::Log l;
        ls::SettingsStore::OpenOptions o;
        o.retrySeconds = 0;
        ls::SettingsStore::open(db, l, o)->SetInt("TotalCoins", 1234);
        // The store above is already closed. Linux refuses to make a mount read-only while a file
        // on it is open for writing.
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "SKIP";
        {
            auto s = ls::SettingsStore::open(db, l, o);
            CHILD_CHECK(s->GetInt("TotalCoins") == 1234);
            s->flushNow();  // nothing to write, and still nothing can be
            s->SetInt("TotalCoins", 1250);
            CHILD_CHECK(!s->saving());
            auto notes = s->takeNotices();
            CHILD_CHECK(notes.size() == 1);
            CHILD_CHECK(!notes.empty() && notes[0].find("无法写入") != std::string::npos);  // says why
            CHILD_CHECK(!s->flushNow());
            CHILD_CHECK(!l.contains("every value is saved"));  // nothing was written, so it is not said
            // The disk turns writable under a store that was opened while it was not, and that
            // same store has to start saving.
            CHILD_CHECK(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr) == 0);
            CHILD_CHECK(s->flushNow());
        }
        CHILD_CHECK(ls::SettingsStore::open(db, l, o)->GetInt("TotalCoins") == 1250);
        CHILD_CHECK(!fs::exists(db + ".damaged"));
        return failures;
    });
    if (result == "SKIP") GTEST_SKIP() << "this machine does not let a test mount and remount a small tmpfs";
    EXPECT_EQ(result, "");
}

TEST_F(Torture, AnotherProgramHoldingTheWriteLockDelaysWritesButLosesNone) {
    // The options are given by position, so this list depends on the order of the members in
    // OpenOptions.
    auto s = ls::SettingsStore::open(path, log, {3.0, 50, 0.0});
    s->SetInt("before", 1);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opens a connection of its own, because an SQLite connection must not be carried across
        // fork().
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char c = 1;
        (void)!::write(fds[1], &c, 1);
        ::usleep(600 * 1000);
        ::_exit(0);  // the lock goes with the process
    }
    char c = 0;
    // The byte comes after BEGIN IMMEDIATE has run, so the writes below meet a lock that is
    // already held.
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    // The child keeps the lock for 600 ms. These writes do not wait for it, so saving() is asked
    // while it is still held.
    for (int k = 0; k < 100; ++k) s->SetInt("k" + std::to_string(k), k);
    EXPECT_FALSE(s->saving());
    // The child's end is what releases the lock, so the flush has to come after this wait.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(s->flushNow());
    s.reset();
    auto again = ls::SettingsStore::open(path, log);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(again->GetInt("k" + std::to_string(k), -1), k);
    EXPECT_EQ(again->GetInt("before"), 1);
}

TEST_F(Torture, GameProcessesStartingTogetherShareOneNewStore) {
    constexpr int kTrials = 10, kProcesses = 4;
    for (int trial = 0; trial < kTrials; ++trial) {
        // Each trial starts without a database, so the processes also compete to create the file
        // and its table.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Nobody ever writes to this pipe. The children block in read() until the last write end
        // is closed and then all go on together, which is why each child must close its own copy
        // first.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> kids;
        for (int p = 0; p < kProcesses; ++p) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(gate[1]);
                char c;
                (void)!::read(gate[0], &c, 1);  // all start when the gate opens
                ls::Log l;
                auto s = ls::SettingsStore::open(path, l, {10.0, 2000, 3.0});
                // The process number is part of the key, as in "p2.7", so no process overwrites
                // another's value and each loss can be seen.
                for (int k = 0; k < 20; ++k) s->SetInt("p" + std::to_string(p) + "." + std::to_string(k), k);
                ::_exit(s->saving() && !s->heldByAnother() ? 0 : 1);
            }
            kids.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);  // opens the gate
        for (pid_t k : kids) {
            int status = 0;
            ::waitpid(k, &status, 0);
            // 0 means the child was saving at the end and saw no other holder; one that ran its
            // session in memory only would give 1.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial;
        }
        // All 80 values, 20 from each of four processes, must be in the one file, which would fail
        // if a process had replaced the database another had just made.
        auto s = ls::SettingsStore::open(path, log);
        for (int p = 0; p < kProcesses; ++p)
            for (int k = 0; k < 20; ++k) ASSERT_EQ(s->GetInt("p" + std::to_string(p) + "." + std::to_string(k), -1), k);
        EXPECT_FALSE(fs::exists(path + ".damaged"));
    }
}

// Finds the page where a table or index begins by asking the schema. It gives 0 if there is no
// such entry, which can't be a real page since SQLite counts from 1.
int rootPage(const std::string& path, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &q, nullptr);
    // SQLITE_STATIC means the text is not copied, so name must stay valid until the statement is
    // finalized.
    sqlite3_bind_text(q, 1, name, -1, SQLITE_STATIC);
    int page = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return page;
}

// Overwrites one whole page, assuming pages of 4096 bytes. Pages count from 1, so page 5 starts at
// byte 4 * 4096 = 16384.
void scribble(const std::string& file, int page) {
    // Opened for reading and writing so that the rest of the file stays; output mode alone would
    // empty it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(page - 1) * 4096);
    std::string junk(4096, '\x5a');
    f.write(junk.data(), std::streamsize(junk.size()));
}

TEST_F(Torture, ADamagedPageIsSetAsideWithItsWalAndEveryReadableValueIsKept) {
    const std::string live = (dir / "live.db").string();
    {
        auto s = ls::SettingsStore::open(live, log);
        for (int k = 0; k < 600; ++k) s->SetInt("a-rather-long-key-so-the-index-spans-pages-" + std::to_string(k), k);
    }
    {
        // Later commits that only the WAL holds, copied while the store is open as a kill would leave them.
        auto s = ls::SettingsStore::open(live, log);
        // Every seventh key turns negative, so a store that ignored the WAL would show itself: key
        // 7 would read 7 instead of -7.
        for (int k = 0; k < 600; k += 7) s->SetInt("a-rather-long-key-so-the-index-spans-pages-" + std::to_string(k), -k);
        fs::copy_file(live, path);
        fs::copy_file(live + "-wal", path + "-wal");
    }
    // SQLite gives this name to the index it makes by itself for a table's unique key. The rows
    // are in the table's own pages, so they can still be read once the index is ruined.
    int index = rootPage(path, "sqlite_autoindex_settings_1");
    // Page 1 holds the file header and the schema, and overwriting it would be a different kind of
    // damage.
    ASSERT_GT(index, 1);
    scribble(path, index);
    // Taken before the store opens, because the moved WAL must have the same size: the commits in
    // it must not be folded in or cut off on the way.
    const auto walBytes = fs::file_size(path + "-wal");
    ASSERT_GT(walBytes, 0u);

    {
        auto s = ls::SettingsStore::open(path, log);
        EXPECT_TRUE(s->saving());
        // The values lie between -595 and 599, so the default 999 can only mean a lost key.
        for (int k = 0; k < 600; ++k)
            ASSERT_EQ(s->GetInt("a-rather-long-key-so-the-index-spans-pages-" + std::to_string(k), 999), k % 7 == 0 ? -k : k) << k;
        EXPECT_EQ(s->takeNotices().size(), 1u);
    }
    EXPECT_TRUE(fs::exists(path + ".damaged"));
    ASSERT_TRUE(fs::exists(path + ".damaged-wal"));
    EXPECT_EQ(fs::file_size(path + ".damaged-wal"), walBytes);
    EXPECT_TRUE(log.contains("moved it to " + path + ".damaged with its -wal")) << log.lines().back().text;
    // The new store holds them too, and nothing reads the moved copy back as the store.
    auto again = ls::SettingsStore::open(path, log);
    EXPECT_EQ(again->GetInt("a-rather-long-key-so-the-index-spans-pages-7", 0), -7);
    EXPECT_EQ(again->GetInt("a-rather-long-key-so-the-index-spans-pages-8", 0), 8);
}

TEST_F(Torture, ADamagedTablePageLosesOnlyTheRowsOnIt) {
    {
        auto s = ls::SettingsStore::open(path, log);
        // The 40 dots make each row longer, so the table spreads over many pages and one ruined
        // page can hold only a small part of it.
        for (int k = 0; k < 600; ++k) s->SetInt("row-" + std::to_string(k) + std::string(40, '.'), k);
    }
    // A leaf of the table somewhere in the middle: not the root, not the index.
    int table = rootPage(path, "settings"), index = rootPage(path, "sqlite_autoindex_settings_1");
    // The store was closed by its scope, so the rows have been folded into the main file and its
    // size covers them.
    int pages = int(fs::file_size(path) / 4096);
    int victim = 0;
    // Goes down from the last page and takes the first even one that is not a root: 40 if the file
    // has 40 or 41 pages and neither root is there. Page 1 is never tried, and 0 means none was
    // found.
    for (int p = pages; p > 1 && !victim; --p)
        if (p != table && p != index && p % 2 == 0) victim = p;
    ASSERT_GT(victim, 0);
    scribble(path, victim);
    // Read after the damage is done and before the store opens, so the comparison below covers the
    // ruined page as well.
    const std::string damagedBytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    auto s = ls::SettingsStore::open(path, log);
    int kept = 0;
    for (int k = 0; k < 600; ++k) kept += s->GetInt("row-" + std::to_string(k) + std::string(40, '.'), -1) == k ? 1 : 0;
    // Each key is at least 45 bytes long, so a page of 4096 bytes holds at most 91 rows. Losing
    // one page therefore leaves more than 500 of the 600.
    EXPECT_GT(kept, 500);
    std::ifstream in(path + ".damaged", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damagedBytes) << "the moved copy is not the file as it was";
}

}  // namespace
