/*
 * Exercises the settings store mostly through real files in a temporary folder: values go in
 * through one store and are read back through a later one, so what counts is what reached the
 * file. Forked children stand in for killed or second games, and raw SQLite connections hold
 * locks, lay down foreign tables or look at what is committed. Under trouble a store must go on
 * answering reads from memory, say through saving(), flushNow() and takeNotices() that nothing is
 * being saved, and leave the other program's file alone. The order matters in these tests: a lock
 * is taken after the store has opened or before it, and the first store is usually closed before
 * the file is judged by a new one.
 */
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder name joins the process number and the test name, so tests running side by side never
// share a database. One log serves every store the test opens in its own process, so a check on
// the log covers all of them.
struct StoreFile : ::testing::Test {
    fs::path dir;
    std::string path;
    ls::Log log;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ls-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Nothing creates "nested" here. Tests that open a store at once therefore also need
        // open() to make the folder, while tests that lay down a file by hand must create it
        // first.
        path = (dir / "nested" / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFile, ValuesSurviveReopeningAndKeysAreCaseSensitive) {
    {
        auto s = ls::SettingsStore::open(path, log);
        EXPECT_EQ(s->GetInt("coins", 0), 0);
        s->SetInt("coins", 250);
        s->SetInt("Coins", -3);
        // The same key again must replace 250 with 251, while "Coins" keeps its own -3.
        s->SetInt("coins", 251);
    }
    auto s = ls::SettingsStore::open(path, log);
    EXPECT_EQ(s->GetInt("coins", 0), 251);
    EXPECT_EQ(s->GetInt("Coins", 0), -3);
    EXPECT_EQ(s->GetInt("never", 7), 7);
    // Checked through a second store while s is still open, so the deletion must take effect
    // without closing s.
    s->DeleteAll();
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("coins", 0), 0);
}

TEST_F(StoreFile, AWriteThatReturnedSurvivesKillNine) {
    int pipefd[2];
    // The pipe puts the two processes in order: the child sends its byte only after SetInt has
    // returned, and the parent kills it only after reading that byte.
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        ls::Log childLog;
        auto s = ls::SettingsStore::open(path, childLog);
        s->SetInt("TotalCoins", 4242);
        char ok = 1;
        (void)!::write(pipefd[1], &ok, 1);
        // pause() returns after a handled signal, so the loop keeps the child from running on into
        // the store's destructor, which would close it in good order and spoil the test.
        for (;;) ::pause();  // killed here, with the store still open
    }
    ::close(pipefd[1]);
    char ok = 0;
    // The parent has closed its own write end, so if the child dies early this read gives 0 and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(pipefd[0], &ok, 1), 1);
    ::kill(child, SIGKILL);
    // kill() only sends the signal. Waiting for the child makes sure its locks and open files are
    // gone before the database is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipefd[0]);
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("TotalCoins", 0), 4242);
}

TEST_F(StoreFile, ADamagedFileIsSetAsideAndTheGameStartsAfresh) {
    fs::create_directories(fs::path(path).parent_path());
    {
        // The inner scope closes the stream, so the junk is on disk before the store looks at it.
        std::ofstream junk(path, std::ios::binary);
        junk << "this is not a database, just forty-odd bytes of junk......";
    }
    auto s = ls::SettingsStore::open(path, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("coins", 0), 0);
    s->SetInt("coins", 5);
    EXPECT_TRUE(fs::exists(path + ".damaged"));
    ASSERT_FALSE(log.lines().empty());
    // Looks at the last line only, so neither the first read nor the write of 5 may log anything
    // after the move.
    EXPECT_NE(log.lines().back().text.find(path + ".damaged"), std::string::npos) << log.lines().back().text;
    // A second store reads 5 back, which shows that the fresh store is a real file and not just
    // memory.
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("coins", 0), 5);
}

}  // namespace

#include "platform/World.h"
#include "platform/host/ScriptedHost.h"

#include <sqlite3.h>

namespace {

// A second connection of the kind another program would hold.
struct RawDb {
    // May be null: sqlite3_close(nullptr) does nothing, so a test can close the connection early
    // and clear this member.
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        // Waits up to five seconds for a lock instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
    }
    ~RawDb() { sqlite3_close(db); }
    // Runs several statements separated by semicolons, stops at the first that fails and returns
    // its SQLite code.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// Gives the file's bytes unchanged, or an empty string if it can't be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Short waits, so a test that meets a held lock gives up in a fraction of a second, and no delay
// before a retry, so the next flush or frame may save at once.
ls::SettingsStore::OpenOptions quick() {
    ls::SettingsStore::OpenOptions o;
    o.busyTimeoutMs = 100;
    o.processWaitSeconds = 0.2;
    o.retrySeconds = 0;
    return o;
}

TEST_F(StoreFile, AValidFileWithAnotherSettingsTableIsReadButNeverWrittenOrMoved) {
    fs::create_directories(fs::path(path).parent_path());
    {
        RawDb raw(path);
        // The table has the key and value columns the store reads, but an extra column and no
        // unique key. The row 'abc' tests a value that is not an integer.
        ASSERT_EQ(raw.exec("CREATE TABLE settings(key TEXT, value INTEGER, owner TEXT);"
                           "INSERT INTO settings VALUES('TotalCoins', 77, 'x'), ('name', 'abc', 'y');"),
                  SQLITE_OK);
    }
    const std::string before = slurp(path);
    {
        auto s = ls::SettingsStore::open(path, log, quick());
        EXPECT_EQ(s->GetInt("TotalCoins"), 77);
        EXPECT_FALSE(s->HasKey("name"));  // not an integer
        s->SetInt("TotalCoins", 78);
        // The new value lives in memory only: the session sees 78 while the file keeps 77.
        EXPECT_EQ(s->GetInt("TotalCoins"), 78);
        EXPECT_FALSE(s->saving());
        EXPECT_EQ(s->takeNotices().size(), 1u);
        EXPECT_FALSE(s->flushNow());
    }
    // Compared inside EXPECT_TRUE, so a difference prints the message and not two binary files.
    EXPECT_TRUE(slurp(path) == before) << "the file was changed";
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_TRUE(log.contains("table of another shape")) << log.lines().back().text;
}

TEST_F(StoreFile, PathsThatAreNotRegularFilesAreNeverOpenedOrRenamed) {
    fs::create_directories(dir / "adir");
    fs::create_directory_symlink(dir / "adir", dir / "link-to-dir");
    for (std::string p : {std::string("/dev/null"), (dir / "adir").string(), (dir / "link-to-dir").string()}) {
        SCOPED_TRACE(p);
        // unusablePath gives a reason as text, and an empty string for a path that can be used.
        EXPECT_NE(ls::SettingsStore::unusablePath(p), "");
        auto s = ls::SettingsStore::open(p, log, quick());
        s->SetInt("coins", 3);
        EXPECT_EQ(s->GetInt("coins"), 3);
        EXPECT_FALSE(s->saving());
        EXPECT_FALSE(fs::exists(p + ".damaged"));
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    // Nothing exists at this path yet, so a missing file counts as usable.
    EXPECT_EQ(ls::SettingsStore::unusablePath(path), "");
}

TEST_F(StoreFile, AWriteBlockedByALockIsKeptAndSavedWhenTheLockGoes) {
    auto s = ls::SettingsStore::open(path, log, quick());
    s->SetInt("TotalCoins", 1234);
    {
        RawDb other(path);
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first change, so both
        // writes below meet it.
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        s->SetInt("TotalCoins", 1300);
        s->SetInt("coins", 9);
        EXPECT_EQ(s->GetInt("TotalCoins"), 1300);
        EXPECT_FALSE(s->saving());
        EXPECT_EQ(s->unsaved(), 2u);
        EXPECT_FALSE(s->flushNow());
        // Taking the notices also empties the list, so the empty check after the flush shows that
        // recovering adds no second one.
        auto notes = s->takeNotices();
        EXPECT_EQ(notes.size(), 1u);  // once, however many writes fail
        other.exec("ROLLBACK");
    }
    EXPECT_TRUE(s->flushNow());
    EXPECT_TRUE(s->saving());
    EXPECT_TRUE(s->takeNotices().empty());
    s.reset();
    auto again = ls::SettingsStore::open(path, log, quick());
    EXPECT_EQ(again->GetInt("TotalCoins"), 1300);
    EXPECT_EQ(again->GetInt("coins"), 9);
}

TEST_F(StoreFile, AFileLockedForReadingRunsTheSessionWithoutSavingAndKeepsTheFile) {
    {
        auto s = ls::SettingsStore::open(path, log);
        s->SetInt("TotalCoins", 1234);
    }
    RawDb other(path);
    // In exclusive mode the connection keeps its lock after COMMIT, which shuts out readers too.
    // The UPDATE forces a real write but changes no value, so 1234 must still be there at the end.
    ASSERT_EQ(other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET value = value; COMMIT;"), SQLITE_OK);
    {
        auto s = ls::SettingsStore::open(path, log, quick());
        EXPECT_FALSE(s->saving());
        EXPECT_EQ(s->takeNotices().size(), 1u);
        s->SetInt("TotalCoins", 1);  // must never reach the file: its real value was never read
    }
    EXPECT_TRUE(log.contains("another program holds it locked"));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    other.exec("PRAGMA locking_mode=NORMAL; SELECT 1;");
    // Closing by hand gives up the lock before the store opens again, and the null keeps the
    // destructor from closing the connection twice.
    sqlite3_close(other.db);
    other.db = nullptr;
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("TotalCoins"), 1234);
}

TEST_F(StoreFile, ASecondGameProcessIsToldTheDatabaseIsInUse) {
    auto s = ls::SettingsStore::open(path, log);
    s->SetInt("coins", 1);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ls::Log childLog;
        // The child answers through its exit status, 0 for the expected refusal. It leaves by
        // _exit so that it neither destroys the store inherited from the parent nor runs the
        // remaining tests.
        auto other = ls::SettingsStore::open(path, childLog, quick());
        ::_exit(other->heldByAnother() && !other->saving() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Within one process, stores of the same file share the claim.
    EXPECT_FALSE(ls::SettingsStore::open(path, log, quick())->heldByAnother());
}

TEST_F(StoreFile, TroubleReachesThePlayerOnceAsAToastThroughTheHost) {
    auto store = ls::SettingsStore::open(path, log, quick());
    RawDb other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ls::World w;
    auto host = std::make_unique<ls::ScriptedHost>();
    // The world takes ownership of the host two lines on; this plain pointer stays usable only
    // while w holds it.
    auto* h = host.get();
    w.setHost(std::move(host));
    w.setStore(std::move(store));
    // Three writes fail in three separate frames, yet the count below must be one.
    for (int k = 0; k < 3; ++k) {
        w.store().SetInt("coins", k);
        w.frame(0.02f);
    }
    int toasts = 0;
    for (auto& c : h->calls) toasts += c.method == "androidToast" ? 1 : 0;
    EXPECT_EQ(toasts, 1);
    other.exec("ROLLBACK");
    w.frame(0.02f);  // the world retries
    EXPECT_TRUE(w.store().saving());
}

// Every name for the database meets the one lock: a symbolic link, a hard link, a longer spelling.
TEST_F(StoreFile, ASecondGameProcessIsToldTheDatabaseIsInUseByWhateverNameItUses) {
    auto s = ls::SettingsStore::open(path, log);
    s->SetInt("coins", 1);
    const fs::path folder = fs::path(path).parent_path();
    fs::create_symlink(path, folder / "link.db");
    fs::create_hard_link(path, folder / "hard.db");
    // A hard link has a path of its own that leads to no other, so comparing resolved paths would
    // miss it. The last spelling goes out of the folder and back in.
    for (const fs::path& other : {folder / "link.db", folder / "hard.db", folder / "." / ".." / "nested" / "settings.db"}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ls::Log childLog;
            auto second = ls::SettingsStore::open(other.string(), childLog, quick());
            ::_exit(second->heldByAnother() && !second->saving() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << other;
    }
    EXPECT_FALSE(fs::exists(path + ".lock")) << "no lock file beside the database";
}

// A database whose key index lacks rows passes the quick check; the full check at open finds it,
// and it is treated as damage: its readable values go into a fresh store, the file is kept aside.
TEST_F(StoreFile, AnIndexThatLacksRowsIsDamageFoundAtOpen) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(std::string(LS_TEST_DATA) + "/store/index-lacks-rows.db", path);
    // copy_file also copies the permissions, so a read-only test file would give a copy that can't
    // be written.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    {
        auto s = ls::SettingsStore::open(path, log, quick());
        EXPECT_TRUE(fs::exists(path + ".damaged"));
        EXPECT_EQ(s->GetInt("coins"), 8161) << "the readable values are kept";
        EXPECT_EQ(s->GetInt("Highwayendlesstarget"), 1200);
        s->SetInt("Highwayendlesstarget", 1600);
        EXPECT_TRUE(s->saving());
    }
    RawDb raw(path);
    sqlite3_stmt* q = nullptr;
    // Counts rows directly, because a read through the store gives one value and would hide a
    // duplicate row.
    ASSERT_EQ(sqlite3_prepare_v2(raw.db, "SELECT count(*) FROM settings WHERE key = 'Highwayendlesstarget'", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 1) << "the key is in one row";
    // An unfinished statement would make sqlite3_close refuse and leave the connection open.
    sqlite3_finalize(q);
    EXPECT_EQ(ls::SettingsStore::open(path, log)->GetInt("Highwayendlesstarget"), 1600);
}

// Every sleep SQLite takes while waiting on a lock goes through its file system layer: counting
// them shows whether a write waited.
struct SleepCount {
    // Static, as is the pointer below, because SQLite calls a plain function without this object.
    // Only one SleepCount can therefore be in use at a time.
    static inline int sleeps = 0;
    static inline int (*realSleep)(sqlite3_vfs*, int) = nullptr;
    static int sleep(sqlite3_vfs* vfs, int us) {
        ++sleeps;
        return realSleep(vfs, us);
    }
    sqlite3_vfs counting{};
    SleepCount() {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        // Copies the default file system layer and replaces only its name and its sleep, so files
        // and locks work as usual.
        counting = *real;
        counting.zName = "sleep-count";
        realSleep = real->xSleep;
        counting.xSleep = &SleepCount::sleep;
        // The 1 makes this the default layer, but only for connections opened afterwards, so the
        // object must be built before the store. Declared first in the test, it is also destroyed
        // last, after every connection that uses it.
        sqlite3_vfs_register(&counting, 1);
        sleeps = 0;
    }
    ~SleepCount() { sqlite3_vfs_unregister(&counting); }
};

// Another program holding the write lock: the game's writes never wait for it (not one sleep in
// SQLite), readers in the game see every value at once, and all of it is saved, newest last, once
// the lock goes.
TEST_F(StoreFile, WritesNeverWaitOnALockHeldByAnotherProgramAndNoneIsLost) {
    SleepCount count;
    ls::SettingsStore::OpenOptions o;  // the defaults a player's game uses
    o.lockRetrySeconds = 0;
    auto s = ls::SettingsStore::open(path, log, o);
    s->SetInt("coins", 1);
    RawDb other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    for (int k = 0; k < 50; ++k) {
        s->SetInt("coins", 100 + k);
        s->SetInt("k" + std::to_string(k), k);
        s->retry();
        EXPECT_EQ(s->GetInt("coins"), 100 + k);
    }
    EXPECT_FALSE(s->saving());
    EXPECT_EQ(SleepCount::sleeps, 0) << "a write slept waiting for the lock";
    auto notes = s->takeNotices();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("释放"), std::string::npos) << "says the progress is saved once the lock goes: " << notes[0];
    other.exec("ROLLBACK");
    s->retry();
    EXPECT_TRUE(s->saving());
    s.reset();
    auto again = ls::SettingsStore::open(path, log);
    // The last of the 50 rounds wrote 100 + 49 = 149, so an older value here would mean the writes
    // were saved out of order.
    EXPECT_EQ(again->GetInt("coins"), 149);
    for (int k = 0; k < 50; ++k) ASSERT_EQ(again->GetInt("k" + std::to_string(k), -1), k);
}

// Writes in a group reach the file together when it ends, and not before; reads see them at once.
TEST_F(StoreFile, AGroupOfWritesIsCommittedTogether) {
    auto s = ls::SettingsStore::open(path, log, quick());
    s->SetInt("TotalCoins", 5000);
    {
        ls::SettingsStore::Group purchase(*s);
        s->SetInt("isBIKE1Purchased", 1);
        {
            // The end of the inner group must not commit: the check below runs after it and still
            // expects nothing in the file.
            ls::SettingsStore::Group inner(*s);
            s->AddInt("TotalCoins", -2000);
        }
        EXPECT_EQ(s->GetInt("TotalCoins"), 3000);
        RawDb raw(path);
        sqlite3_stmt* q = nullptr;
        // Either half of the purchase would match: the flag by its key, the balance by its value
        // 3000. The committed balance is still 5000 and does not.
        ASSERT_EQ(sqlite3_prepare_v2(raw.db, "SELECT count(*) FROM settings WHERE key = 'isBIKE1Purchased' OR value = 3000", -1, &q, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(q, 0), 0) << "nothing of the group is in the file before it ends";
        sqlite3_finalize(q);
    }
    EXPECT_TRUE(s->saving());
    s.reset();
    auto again = ls::SettingsStore::open(path, log);
    EXPECT_EQ(again->GetInt("isBIKE1Purchased"), 1);
    EXPECT_EQ(again->GetInt("TotalCoins"), 3000);
}

TEST(StoreCounters, AddingHoldsAtTheEndsOfTheRangeInsteadOfWrapping) {
    const struct {
        std::int32_t start;
        // Wider than the counter, so the sum can lie far outside its range. For example, INT32_MAX
        // - 5 plus 10 is five too many and stays at INT32_MAX.
        std::int64_t delta;
        std::int32_t want;
    } cases[] = {
        {INT32_MAX, 1, INT32_MAX},        {INT32_MAX - 5, 10, INT32_MAX}, {INT32_MIN, -1, INT32_MIN},
        {0, INT64_MAX, INT32_MAX},        {0, INT64_MIN, INT32_MIN},       {INT32_MAX, INT64_MIN, INT32_MIN},
        {10, -3, 7},                      {-10, 25, 15},
    };
    auto s = ls::SettingsStore::inMemory();
    for (auto& c : cases) {
        s->SetInt("coins", c.start);
        s->AddInt("coins", c.delta);
        EXPECT_EQ(s->GetInt("coins"), c.want) << c.start << " + " << c.delta;
    }
    // The third argument is the starting value for a missing key: 100 + 5 = 105.
    s->AddInt("unset", 5, 100);
    EXPECT_EQ(s->GetInt("unset"), 105);
}

}  // namespace
