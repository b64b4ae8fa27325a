#include "platform/SettingsStore.h"

#include "platform/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/WebStorage.h"
#endif

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
void SettingsStore::SetInt(const std::string& key, std::int32_t value) { values_[key] = value; }
void SettingsStore::DeleteAll() { values_.clear(); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<SettingsStore>(); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- one game process per saves database ---------------------------------------------------------

// An advisory lock on PATH.lock. The kernel lets it go when the process ends, however it ends, so a
// killed game never leaves a stale lock. Stores of one process on the same file share the lock.
class ProcessLock {
public:
    explicit ProcessLock(int fd) : fd_(fd) {}
    ~ProcessLock() { ::close(fd_); }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    enum class Result { Held, Busy, NoLockFile };
    static Result acquire(const std::string& path, double waitSeconds, std::shared_ptr<ProcessLock>& out) {
        std::string lockPath = path + ".lock";
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return Result::NoLockFile;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Result::NoLockFile;
        }
        std::lock_guard<std::mutex> guard(mutex());
        // A forked child inherits the parent's table but not its claim.
        auto key = std::make_tuple(st.st_dev, st.st_ino, ::getpid());
        if (auto held = table()[key].lock()) {
            ::close(fd);
            out = held;
            return Result::Held;
        }
        auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(fd);
                return Result::NoLockFile;
            }
            if (Clock::now() >= until) {
                ::close(fd);
                return Result::Busy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        out = std::make_shared<ProcessLock>(fd);
        table()[key] = out;
        return Result::Held;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    using Key = std::tuple<dev_t, ino_t, pid_t>;
    static std::map<Key, std::weak_ptr<ProcessLock>>& table() {
        static std::map<Key, std::weak_ptr<ProcessLock>> t;
        return t;
    }
    int fd_;
};

// --- what went wrong ------------------------------------------------------------------------------

enum class Trouble { None, Damaged, Foreign, Locked, Full, ReadOnly, Io };

Trouble troubleOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Trouble::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Trouble::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Trouble::Locked;
    case SQLITE_FULL: return Trouble::Full;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:  // the file, its -wal or -shm cannot be opened for writing
    case SQLITE_PERM:
    case SQLITE_AUTH: return Trouble::ReadOnly;
    default: return Trouble::Io;
    }
}

// What the player reads, once: progress is not being saved, and why.
std::string playerNotice(Trouble t) {
    switch (t) {
    case Trouble::Full: return "存储空间已满，游戏进度暂时无法保存。";
    case Trouble::ReadOnly: return "存档文件无法写入，游戏进度暂时无法保存。";
    case Trouble::Locked: return "存档正被其他程序占用，本次游戏进度不会保存。";
    case Trouble::Foreign: return "存档文件不属于本游戏，本次游戏进度不会保存。";
    case Trouble::Damaged: return "存档文件已损坏，已保留可读取的进度。";
    default: return "存档读写出错，游戏进度暂时无法保存。";
    }
}

std::string why(Trouble t) {
    switch (t) {
    case Trouble::Full: return "the disk is full";
    case Trouble::ReadOnly: return "the file or its folder cannot be written";
    case Trouble::Locked: return "another program holds it locked";
    case Trouble::Foreign: return "its settings table is not one of this game's";
    case Trouble::Damaged: return "it is damaged";
    default: return "an I/O error";
    }
}

bool regularOrAbsent(const fs::path& p, bool followLinks) {
    std::error_code ec;
    fs::file_status st = followLinks ? fs::status(p, ec) : fs::symlink_status(p, ec);
    return st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

bool inRange(sqlite3_int64 v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Reads every row it can from the key and value columns of a table called settings: a forward scan
// up to the first unreadable page, then a backward scan for the rows beyond it.
void salvageRows(sqlite3* db, std::map<std::string, std::int32_t>& out) {
    for (const char* sql : {"SELECT key, value FROM settings ORDER BY rowid", "SELECT key, value FROM settings ORDER BY rowid DESC",
                            "SELECT key, value FROM settings"}) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                sqlite3_int64 v = sqlite3_column_int64(q, 1);
                if (k && inRange(v) && sqlite3_column_type(q, 1) == SQLITE_INTEGER) out.emplace(k, std::int32_t(v));
            }
        }
        sqlite3_finalize(q);
    }
}

// One table of (key, value). Every write is its own committed transaction in WAL mode, so a write
// that has returned is in the file even if the process is killed a moment later. synchronous=NORMAL
// keeps that promise for a killed process (the operating system still has the pages) while
// costing far less than a full disk sync per coin.
class SqliteStore : public SettingsStore {
public:
    SqliteStore(std::string path, Log& log, const OpenOptions& options, std::shared_ptr<ProcessLock> lock)
        : path_(std::move(path)), log_(log), options_(options), lock_(std::move(lock)) {
        file_ = true;
    }
    ~SqliteStore() override {
        if (!dirty_.empty() || clearPending_) {
            if (!permanent_) flushNow();
            if (!dirty_.empty() || clearPending_)
                log_.error("settings store " + path_ + ": " + std::to_string(unsaved()) +
                           " changed value(s) could not be saved (" + why(trouble_) + ")");
        }
        disconnect();
    }

    // Connects and reads the file. Returns the trouble found (None when all is well).
    Trouble start(int& rc, std::string& message) { return connect(rc, message, true); }

    // Values read from the file some other way: known, and nothing to write for them.
    void adoptSaved(std::map<std::string, std::int32_t> values) {
        for (auto& [k, v] : values) values_[k] = v;
    }
    void addNotice(std::string text) { notices_.push_back(std::move(text)); }

    void adopt(std::map<std::string, std::int32_t> values) {
        for (auto& [k, v] : values) {
            values_[k] = v;
            dirty_.insert(k);
        }
    }

    // The session cannot save at all (values unknown or the file is not ours); keep going in memory.
    void stopSaving(Trouble t, const std::string& detail) {
        permanent_ = true;
        disconnect();
        enterTrouble(t, detail);
    }

    void enterTrouble(Trouble t, const std::string& detail) {
        trouble_ = t;
        if (!told_) {
            told_ = true;
            log_.warning("settings store " + path_ + ": " + detail + " (" + why(t) + "); " +
                         (permanent_ ? "progress of this session is kept in memory only"
                                     : "progress is kept in memory and saved when writing works again"));
            notices_.push_back(playerNotice(t));
        }
    }

    void SetInt(const std::string& key, std::int32_t value) override {
        values_[key] = value;
        dirty_.insert(key);
        if (trouble_ == Trouble::None) flushNow();
    }

    void DeleteAll() override {
        values_.clear();
        dirty_.clear();
        clearPending_ = true;
        if (trouble_ == Trouble::None) flushNow();
    }

    bool saving() const override { return trouble_ == Trouble::None && dirty_.empty() && !clearPending_; }
    size_t unsaved() const override { return dirty_.size() + (clearPending_ ? 1 : 0); }

    void retry() override {
        if (permanent_ || (dirty_.empty() && !clearPending_ && trouble_ == Trouble::None)) return;
        auto now = Clock::now();
        if (now < nextRetry_) return;
        flushNow();
    }

    bool flushNow() override {
        if (permanent_) return false;
        nextRetry_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.retrySeconds));
        int rc = SQLITE_OK;
        std::string message;
        if (!db_ || readOnlyConnection_) {
            disconnect();
            Trouble t = connect(rc, message, false);
            if (t != Trouble::None) {
                enterTrouble(t == Trouble::Damaged ? Trouble::Io : t, message);
                return false;
            }
        }
        if (dirty_.empty() && !clearPending_) return recovered();
        rc = write();
        if (rc == SQLITE_OK) return recovered();
        enterTrouble(classify(rc), std::string("a write failed: ") + sqlite3_errmsg(db_));
        return false;
    }

private:
    // SQLite says "disk I/O error" for a full disk or a read-only file system too; the system's
    // own error tells them apart.
    Trouble classify(int rc) const {
        Trouble t = troubleOf(rc);
        if (t == Trouble::Io && db_) {
            const int e = sqlite3_system_errno(db_);
            if (e == ENOSPC || e == EDQUOT) return Trouble::Full;
            if (e == EROFS || e == EACCES || e == EPERM) return Trouble::ReadOnly;
        }
        return t;
    }

    bool recovered() {
        if (trouble_ != Trouble::None) log_.info("settings store " + path_ + ": writing works again; every value is saved");
        trouble_ = Trouble::None;
        return true;
    }

    void disconnect() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        upsert_ = remove_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        readOnlyConnection_ = false;
    }

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // All unsaved values in one transaction.
    int write() {
        int rc = exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        if (clearPending_) rc = exec("DELETE FROM settings");
        for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
            auto v = values_.find(*it);
            sqlite3_stmt* q = v == values_.end() ? remove_ : upsert_;
            sqlite3_reset(q);
            sqlite3_bind_text(q, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
            if (v != values_.end()) sqlite3_bind_int64(q, 2, v->second);
            rc = sqlite3_step(q);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(q);
        }
        if (rc == SQLITE_OK) rc = exec("COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
            return rc;
        }
#ifdef __EMSCRIPTEN__
        // In a page the values count as saved once the browser's storage has the file; until then
        // they stay unsaved and are written again at the next retry.
        if (BrowserStorage kept = keepInBrowserStorage(); kept != BrowserStorage::Kept)
            return kept == BrowserStorage::Full ? SQLITE_FULL : SQLITE_IOERR;
#endif
        dirty_.clear();
        clearPending_ = false;
        return SQLITE_OK;
    }

    int fail(int rc, std::string& message, const std::string& what) {
        message = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return rc;
    }

    // Opens the file, makes it a store if it is new, checks it and reads it. On the first connect
    // the values are read into memory; on a reconnect only keys not changed here are taken.
    Trouble connect(int& rc, std::string& message, bool first) {
        Trouble t = tryConnect(rc, message, first);
        for (char& c : message)
            if (c == '\n') c = ' ';
        if (t != Trouble::None) {
            // Never let a failed connection checkpoint into a file that may be damaged.
            if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            disconnect();
        }
        return t;
    }

    Trouble tryConnect(int& rc, std::string& message, bool first) {
        if (!regularOrAbsent(path_, true)) {
            message = "the path is not a regular file";
            return Trouble::Foreign;
        }
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_CANTOPEN && present(path_)) {
            // A read-only folder or file: read what is there.
            sqlite3_close(db_);
            db_ = nullptr;
            rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        }
        if (rc != SQLITE_OK) {
            fail(rc, message, "cannot be opened");
            Trouble t = classify(rc);
            return t == Trouble::Damaged ? t : (rc & 0xff) == SQLITE_CANTOPEN ? Trouble::ReadOnly : t;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
        readOnlyConnection_ = sqlite3_db_readonly(db_, "main") == 1;

        // Reading the schema is the first real read: junk says "not a database" here.
        bool hasTable = false;
        {
            sqlite3_stmt* q = nullptr;
            rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1, &q, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(q);
                hasTable = rc == SQLITE_ROW;
                if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            if (rc != SQLITE_OK) fail(rc, message, "cannot be read");
            sqlite3_finalize(q);
            if (rc != SQLITE_OK) return classify(rc);
        }
        // Somebody else's table is left exactly as it is, not even switched to WAL.
        if (hasTable && !ourTable()) {
            message = "holds a \"settings\" table of another shape";
            return Trouble::Foreign;
        }
        Trouble writeTrouble = readOnlyConnection_ ? Trouble::ReadOnly : Trouble::None;
        std::string writeMessage = readOnlyConnection_ ? "opened read-only" : "";
        if (!readOnlyConnection_) {
            const char* setup = hasTable ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                         : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                           "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
            rc = exec(setup);
            if (rc != SQLITE_OK) {
                Trouble t = classify(rc);
                fail(rc, message, "cannot be set up");
                if (t == Trouble::Damaged || !hasTable) return t;
                writeTrouble = t;
                writeMessage = message;
            }
        }
        if (first && hasTable && !checked(rc, message)) return Trouble::Damaged;
        if (hasTable) {
            std::map<std::string, std::int32_t> read;
            rc = readValues(read, message);
            if (rc != SQLITE_OK) return classify(rc);
            for (auto& [k, v] : read)
                if (first || (!clearPending_ && !dirty_.count(k) && !values_.count(k))) values_[k] = v;
        }
        if (writeTrouble == Trouble::None) {
            prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", &upsert_);
            prepare("DELETE FROM settings WHERE key = ?1", &remove_);
            if (!upsert_ || !remove_) {
                rc = sqlite3_errcode(db_);
                fail(rc, message, "cannot prepare its writes");
                writeTrouble = classify(rc) == Trouble::None ? Trouble::Io : classify(rc);
                writeMessage = message;
            }
        }
        if (writeTrouble != Trouble::None) {
            // Values were read; writing waits for a retry.
            message = writeMessage;
            readOnlyConnection_ = true;
            pendingOpenTrouble_ = writeTrouble;
            return Trouble::None;
        }
        pendingOpenTrouble_ = Trouble::None;
        return Trouble::None;
    }

public:
    Trouble openTrouble() const { return pendingOpenTrouble_; }
    sqlite3* db() const { return db_; }

private:
    bool ourTable() {
        sqlite3_stmt* q = nullptr;
        std::map<std::string, std::pair<std::string, int>> cols;
        if (sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &q, nullptr) == SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW) {
                auto* n = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
                if (n) cols[n] = {t ? t : "", sqlite3_column_int(q, 5)};
            }
        sqlite3_finalize(q);
        return cols.size() == 2 && cols.count("key") && cols.count("value") && cols["key"].first == "TEXT" &&
               cols["key"].second == 1 && cols["value"].first == "INTEGER";
    }

    // quick_check first; only when it finds a fault does the full integrity check decide.
    bool checked(int& rc, std::string& message) {
        for (const char* sql : {"PRAGMA quick_check", "PRAGMA integrity_check"}) {
            sqlite3_stmt* q = nullptr;
            rc = sqlite3_prepare_v2(db_, sql, -1, &q, nullptr);
            bool ok = false;
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(q);
                ok = rc == SQLITE_ROW && sqlite3_column_text(q, 0) &&
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
                if (!ok && rc == SQLITE_ROW) message = std::string("fails its integrity check: ") + reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            }
            if (!ok && rc != SQLITE_ROW) fail(rc, message, "cannot be checked");
            sqlite3_finalize(q);
            if (ok) {
                rc = SQLITE_OK;
                return true;
            }
            if (troubleOf(rc) != Trouble::Damaged && rc != SQLITE_ROW) return true;  // not a verdict on the file
        }
        rc = SQLITE_CORRUPT;
        return false;
    }

    int readValues(std::map<std::string, std::int32_t>& out, std::string& message) {
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &q, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(q);
            if (rc != SQLITE_ROW) break;
            auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            sqlite3_int64 v = sqlite3_column_int64(q, 1);
            if (!k) continue;
            if (!inRange(v) || sqlite3_column_type(q, 1) != SQLITE_INTEGER) {
                log_.warning("settings store " + path_ + ": \"" + k + "\" holds no 32-bit integer; it reads as unset");
                continue;
            }
            out[k] = std::int32_t(v);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc != SQLITE_OK) fail(rc, message, "cannot be read");
        sqlite3_finalize(q);
        return rc;
    }

    void prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v2(db_, sql, -1, out, nullptr) != SQLITE_OK) {
            sqlite3_finalize(*out);
            *out = nullptr;
        }
    }

    std::string path_;
    Log& log_;
    OpenOptions options_;
    std::shared_ptr<ProcessLock> lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool readOnlyConnection_ = false;
    std::set<std::string> dirty_;
    bool clearPending_ = false;
    Trouble trouble_ = Trouble::None;
    Trouble pendingOpenTrouble_ = Trouble::None;
    bool permanent_ = false;
    bool told_ = false;
    Clock::time_point nextRetry_{};
};

// A store with no file behind it; the player is told why once.
class MemoryOnly : public SettingsStore {
public:
    MemoryOnly(std::map<std::string, std::int32_t> values, std::string notice, bool heldByAnother) {
        values_ = std::move(values);
        if (!notice.empty()) notices_.push_back(std::move(notice));
        heldByAnother_ = heldByAnother;
    }
};

sqlite3* openForReading(const std::string& path, bool immutable) {
    sqlite3* db = nullptr;
    std::string uri;
    if (immutable) {
        // The URI form needs '?' and '#' escaped; '%' first so nothing is escaped twice.
        uri = "file:";
        for (char c : path) {
            if (c == '%') uri += "%25";
            else if (c == '?') uri += "%3f";
            else if (c == '#') uri += "%23";
            else uri += c;
        }
        uri += "?immutable=1";
    }
    int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    if (sqlite3_open_v2(immutable ? uri.c_str() : path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 200);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// Reads the values when the store's own connection could not: a plain read-only connection, or
// (when no WAL holds commits beyond the main file, and nobody may be writing) the file as it lies.
bool readAside(const std::string& path, bool mayReadAsItLies, std::map<std::string, std::int32_t>& out) {
    std::error_code ec;
    auto walSize = fs::file_size(path + "-wal", ec);
    bool walEmpty = ec || walSize == 0;
    for (bool immutable : {false, true}) {
        if (immutable && !(mayReadAsItLies && walEmpty)) break;
        sqlite3* db = openForReading(path, immutable);
        if (!db) continue;
        sqlite3_stmt* q = nullptr;
        std::map<std::string, std::int32_t> got;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &q, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                sqlite3_int64 v = sqlite3_column_int64(q, 1);
                if (k && inRange(v) && sqlite3_column_type(q, 1) == SQLITE_INTEGER) got[k] = std::int32_t(v);
            }
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        if (rc == SQLITE_DONE) {
            out = std::move(got);
            return true;
        }
    }
    return false;
}

std::string asideName(const std::string& path) {
    std::string aside = path + ".damaged";
    for (int n = 1; present(aside) || present(aside + "-wal"); ++n) aside = path + ".damaged." + std::to_string(n);
    return aside;
}

}  // namespace

std::string SettingsStore::unusablePath(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "the path is empty";
    fs::file_status st = fs::status(path, ec);
    switch (st.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: break;
    case fs::file_type::directory: return "it is a directory";
    case fs::file_type::unknown:
        if (fs::symlink_status(path, ec).type() == fs::file_type::symlink) return "it is a symbolic link that leads nowhere usable";
        return "it cannot be examined";
    default: return "it is not a regular file";
    }
    for (const char* suffix : {"-wal", "-shm", ".lock"}) {
        fs::file_status s = fs::symlink_status(path + suffix, ec);
        if (s.type() != fs::file_type::not_found && s.type() != fs::file_type::regular)
            return path + suffix + " is not a regular file";
    }
    return "";
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log) { return open(path, log, OpenOptions{}); }

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log, const OpenOptions& options) {
    std::error_code ec;
    fs::path p(path);
    if (std::string bad = unusablePath(path); !bad.empty()) {
        log.error("settings store " + path + " is not used: " + bad + "; progress of this session is kept in memory only");
        return std::make_unique<MemoryOnly>(std::map<std::string, std::int32_t>{}, playerNotice(Trouble::Foreign), false);
    }
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);

    std::shared_ptr<ProcessLock> lock;
    if (ProcessLock::acquire(path, options.processWaitSeconds, lock) == ProcessLock::Result::Busy) {
        log.error("settings store " + path + " is in use by another game process; progress of this session is kept in memory only");
        return std::make_unique<MemoryOnly>(std::map<std::string, std::int32_t>{}, "游戏已在运行，本次游戏进度不会保存。", true);
    }

    const bool existed = present(p);
    auto store = std::make_unique<SqliteStore>(path, log, options, lock);
    int rc = SQLITE_OK;
    std::string message;
    Trouble t = store->start(rc, message);
    if (t == Trouble::None) {
        if (store->openTrouble() != Trouble::None) store->enterTrouble(store->openTrouble(), message);
        return store;
    }
    if (t == Trouble::Foreign) {
        // Somebody else's table: show what it holds under our names, never write to it.
        std::map<std::string, std::int32_t> shown;
        if (sqlite3* db = openForReading(path, false)) {
            salvageRows(db, shown);
            sqlite3_close(db);
        }
        store->adoptSaved(std::move(shown));
        store->stopSaving(t, message);
        return store;
    }
    if (t != Trouble::Damaged) {
        if (!existed) {
            // Nothing there to lose: write the file once the trouble has gone.
            store->enterTrouble(t, message);
            return store;
        }
        std::map<std::string, std::int32_t> read;
        if (readAside(path, t != Trouble::Locked, read)) {
            store->adoptSaved(std::move(read));
            store->enterTrouble(t, message);
        } else {
            // Nothing could be read: saving now would write over what the file holds.
            store->stopSaving(t, message);
        }
        return store;
    }

    // Real damage. Keep every readable row, then set the file aside with its WAL and start afresh.
    store.reset();
    std::map<std::string, std::int32_t> rescued;
    if (sqlite3* db = openForReading(path, false)) {
        salvageRows(db, rescued);
        sqlite3_close(db);
    }
    std::string head = "settings store " + path + " is damaged (" + message + "); ";
    if (!regularOrAbsent(p, false) || !regularOrAbsent(path + "-wal", false)) {
        log.error(head + "it is not a regular file, so it was left in place; " + std::to_string(rescued.size()) +
                  " readable value(s) are kept in memory only");
        return std::make_unique<MemoryOnly>(std::move(rescued), playerNotice(Trouble::Damaged), false);
    }
    std::string aside = asideName(path);
    fs::rename(p, aside, ec);
    if (ec) {
        log.error(head + "moving it to " + aside + " failed (" + ec.message() + "); it was left in place and " +
                  std::to_string(rescued.size()) + " readable value(s) are kept in memory only");
        return std::make_unique<MemoryOnly>(std::move(rescued), playerNotice(Trouble::Damaged), false);
    }
    std::string moved = "moved it to " + aside;
    if (present(path + "-wal")) {
        fs::rename(path + "-wal", aside + "-wal", ec);
        if (ec) {
            // A new store beside the old WAL would take the old pages for its own.
            log.error(head + moved + " but moving its -wal failed (" + ec.message() + "); " + std::to_string(rescued.size()) +
                      " readable value(s) are kept in memory only");
            return std::make_unique<MemoryOnly>(std::move(rescued), playerNotice(Trouble::Damaged), false);
        }
        moved += " with its -wal";
    }
    if (present(path + "-shm")) fs::remove(path + "-shm", ec);

    auto fresh = std::make_unique<SqliteStore>(path, log, options, lock);
    t = fresh->start(rc, message);
    if (t != Trouble::None) {
        log.error(head + moved + "; a new store cannot be made there (" + message + "); " + std::to_string(rescued.size()) +
                  " readable value(s) are kept in memory only");
        return std::make_unique<MemoryOnly>(std::move(rescued), playerNotice(t), false);
    }
    size_t n = rescued.size();
    fresh->adopt(std::move(rescued));
    bool written = fresh->flushNow();
    log.warning(head + moved + " and started a new store with the " + std::to_string(n) + " value(s) that could still be read" +
                (written ? "" : " (not yet saved)"));
    fresh->addNotice(playerNotice(Trouble::Damaged));
    return fresh;
}

}  // namespace ls
