#include "platform/SqliteStore.h"

#include "platform/Log.h"
#include "platform/StoreRescue.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/WebStorage.h"
#endif

#include <algorithm>
#include <cerrno>

namespace ls::store {

namespace {

// A burst of writes is followed by a checkpoint once the writes have paused this long, so the WAL
// stays a few pages however long the session.
constexpr double kCheckpointAfterSeconds = 1.0;

// Per connection: the WAL is truncated to this after a checkpoint, and checkpointed by SQLite itself
// when it reaches this many pages between our own checkpoints.
constexpr const char* kWalLimits = "PRAGMA journal_size_limit=65536; PRAGMA wal_autocheckpoint=64;";

SqliteStore::Clock::duration seconds(double s) {
    return std::chrono::duration_cast<SqliteStore::Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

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

std::string playerNotice(Trouble t) {
    switch (t) {
    case Trouble::Full: return "存储空间已满，游戏进度暂时无法保存。";
    case Trouble::ReadOnly: return "存档文件无法写入，游戏进度暂时无法保存。";
    case Trouble::Locked: return "存档正被其他程序占用，游戏进度将在它释放存档后保存。";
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

SqliteStore::SqliteStore(std::string path, Log& log, const OpenOptions& options, std::shared_ptr<ProcessLock> lock)
    : path_(std::move(path)), log_(log), options_(options), lock_(std::move(lock)) {
    file_ = true;
}

SqliteStore::~SqliteStore() {
    if (!dirty_.empty() || clearPending_) {
        if (!permanent_) flushNow();
        if (!dirty_.empty() || clearPending_)
            log_.error("settings store " + path_ + ": " + std::to_string(unsaved()) + " changed value(s) could not be saved (" +
                       why(trouble_) + ")");
    }
    if (db_ && commitsSinceCheckpoint_ > 0 && !readOnlyConnection_) checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    disconnect();
}

void SqliteStore::adoptSaved(const std::map<std::string, std::int32_t>& values) {
    for (auto& [k, v] : values) values_[k] = v;
}

void SqliteStore::adopt(const std::map<std::string, std::int32_t>& values) {
    for (auto& [k, v] : values) {
        values_[k] = v;
        dirty_.insert(k);
    }
}

void SqliteStore::stopSaving(Trouble t, const std::string& detail) {
    permanent_ = true;
    disconnect();
    enterTrouble(t, detail);
}

void SqliteStore::enterTrouble(Trouble t, const std::string& detail) {
    trouble_ = t;
    if (told_) return;
    told_ = true;
    log_.warning("settings store " + path_ + ": " + detail + " (" + why(t) + "); " +
                 (permanent_ ? "progress of this session is kept in memory only"
                             : "progress is kept in memory and saved when writing works again"));
    notices_.push_back(playerNotice(t));
}

void SqliteStore::SetInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
    dirty_.insert(key);
    if (writeNow()) flushNow();
}

void SqliteStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearPending_ = true;
    if (writeNow()) flushNow();
}

void SqliteStore::groupEnded() {
    if (writeNow() && unsaved() > 0) flushNow();
}

void SqliteStore::retry() {
    if (permanent_ || grouped_ > 0) return;
    const auto now = Clock::now();
    if (dirty_.empty() && !clearPending_ && trouble_ == Trouble::None) {
        // A burst of writes has ended: fold the WAL back into the file while nothing else happens.
        if (db_ && commitsSinceCheckpoint_ > 0 && now - lastCommit_ >= seconds(kCheckpointAfterSeconds))
            checkpoint(SQLITE_CHECKPOINT_PASSIVE);
        return;
    }
    if (now < nextRetry_) return;
    flushNow();
}

bool SqliteStore::flushNow() {
    if (permanent_) return false;
    // A lock held by another program is tried for often, and cheaply: taking it never waits.
    nextRetry_ = Clock::now() + seconds(retryAfter());
    int rc = SQLITE_OK;
    std::string message;
    if (!db_ || readOnlyConnection_) {
        disconnect();
        Trouble t = connect(rc, message, false);
        if (t != Trouble::None) {
            enterTrouble(t == Trouble::Damaged ? Trouble::Io : t, message);
            return false;
        }
        if (readOnlyConnection_) {
            // The values could be read, but the file still cannot be written.
            enterTrouble(pendingOpenTrouble_, message);
            return dirty_.empty() && !clearPending_;
        }
    }
    if (dirty_.empty() && !clearPending_) return recovered();
    rc = write();
    if (rc == SQLITE_OK) return recovered();
    enterTrouble(classify(rc), std::string("a write failed: ") + sqlite3_errmsg(db_));
    nextRetry_ = Clock::now() + seconds(retryAfter());
    return false;
}

double SqliteStore::retryAfter() const {
    return trouble_ == Trouble::Locked ? std::min(options_.lockRetrySeconds, options_.retrySeconds) : options_.retrySeconds;
}

// SQLite says "disk I/O error" for a full disk or a read-only file system too; the system's own
// error tells them apart.
Trouble SqliteStore::classify(int rc) const {
    Trouble t = troubleOf(rc);
    if (t == Trouble::Io && db_) {
        const int e = sqlite3_system_errno(db_);
        if (e == ENOSPC || e == EDQUOT) return Trouble::Full;
        if (e == EROFS || e == EACCES || e == EPERM) return Trouble::ReadOnly;
    }
    return t;
}

bool SqliteStore::recovered() {
    if (trouble_ != Trouble::None) log_.info("settings store " + path_ + ": writing works again; every value is saved");
    trouble_ = Trouble::None;
    return true;
}

void SqliteStore::disconnect() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnlyConnection_ = false;
}

void SqliteStore::checkpoint(int mode) {
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) == SQLITE_OK) commitsSinceCheckpoint_ = 0;
}

// All unsaved values in one transaction. A full disk may be the WAL's own doing: it is folded back
// into the file and cut short, and the write tried once more.
int SqliteStore::write() {
    int rc = writeOnce();
    if (classify(rc) == Trouble::Full) {
        checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        rc = writeOnce();
    }
    return rc;
}

int SqliteStore::writeOnce() {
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
    ++commitsSinceCheckpoint_;
    lastCommit_ = Clock::now();
    return SQLITE_OK;
}

int SqliteStore::fail(int rc, std::string& message, const std::string& what) {
    message = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return rc;
}

// Opens the file, makes it a store if it is new, checks it and reads it. On the first connect the
// values are read into memory; on a reconnect only keys not changed here are taken.
Trouble SqliteStore::connect(int& rc, std::string& message, bool first) {
    Trouble t = tryConnect(rc, message, first);
    for (char& c : message)
        if (c == '\n') c = ' ';
    if (t != Trouble::None) {
        // Never let a failed connection checkpoint into a file that may be damaged.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        disconnect();
    }
    // From here on nothing waits for a lock: a write that finds it taken is kept and tried again.
    if (db_) sqlite3_busy_timeout(db_, 0);
    return t;
}

Trouble SqliteStore::openConnection(int& rc, std::string& message, bool first) {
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
    // Only the first read at start-up may wait a little for another program; a reconnect in play
    // never does.
    sqlite3_busy_timeout(db_, first ? options_.busyTimeoutMs : 0);
    readOnlyConnection_ = sqlite3_db_readonly(db_, "main") == 1;
    return Trouble::None;
}

// Reading the schema is the first real read: junk says "not a database" here.
Trouble SqliteStore::readSchema(int& rc, std::string& message, bool& hasTable) {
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
    // Somebody else's table is left exactly as it is, not even switched to WAL.
    if (hasTable && !ourTable()) {
        message = "holds a \"settings\" table of another shape";
        return Trouble::Foreign;
    }
    return Trouble::None;
}

// WAL mode and its limits, and the table when the file is new. Trouble that still lets the values
// be read goes to `writeTrouble`.
Trouble SqliteStore::setUp(int& rc, std::string& message, bool hasTable, Trouble& writeTrouble, std::string& writeMessage) {
    std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; ") + kWalLimits;
    if (!hasTable) setup += "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
    rc = exec(setup.c_str());
    if (rc == SQLITE_OK) return Trouble::None;
    Trouble t = classify(rc);
    fail(rc, message, "cannot be set up");
    if (t == Trouble::Damaged || !hasTable) return t;
    writeTrouble = t;
    writeMessage = message;
    return Trouble::None;
}

Trouble SqliteStore::tryConnect(int& rc, std::string& message, bool first) {
    if (Trouble t = openConnection(rc, message, first); t != Trouble::None) return t;
    bool hasTable = false;
    if (Trouble t = readSchema(rc, message, hasTable); t != Trouble::None) return t;
    Trouble writeTrouble = readOnlyConnection_ ? Trouble::ReadOnly : Trouble::None;
    std::string writeMessage = readOnlyConnection_ ? "opened read-only" : "";
    if (!readOnlyConnection_)
        if (Trouble t = setUp(rc, message, hasTable, writeTrouble, writeMessage); t != Trouble::None) return t;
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
    pendingOpenTrouble_ = writeTrouble;
    if (writeTrouble != Trouble::None) {
        // Values were read; writing waits for a retry.
        message = writeMessage;
        readOnlyConnection_ = true;
    }
    return Trouble::None;
}

bool SqliteStore::ourTable() {
    sqlite3_stmt* q = nullptr;
    std::map<std::string, std::pair<std::string, int>> cols;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW) {
            auto* n = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
            if (n) cols[n] = {t ? t : "", sqlite3_column_int(q, 5)};
        }
    sqlite3_finalize(q);
    return cols.size() == 2 && cols.count("key") && cols.count("value") && cols["key"].first == "TEXT" && cols["key"].second == 1 &&
           cols["value"].first == "INTEGER";
}

// The full integrity check: the database is a few pages, and only it sees an index that lacks rows
// (which would let a key end up in two rows).
bool SqliteStore::checked(int& rc, std::string& message) {
    sqlite3_stmt* q = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &q, nullptr);
    bool ok = false, verdict = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(q);
        verdict = rc == SQLITE_ROW && sqlite3_column_text(q, 0);
        ok = verdict && std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
        if (verdict && !ok) message = std::string("fails its integrity check: ") + reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    }
    if (!verdict) fail(rc, message, "cannot be checked");
    sqlite3_finalize(q);
    if (ok || (!verdict && troubleOf(rc) != Trouble::Damaged)) {
        rc = SQLITE_OK;  // passed, or no verdict on the file (a lock, say): the reads that follow decide
        return true;
    }
    rc = SQLITE_CORRUPT;
    return false;
}

int SqliteStore::readValues(std::map<std::string, std::int32_t>& out, std::string& message) {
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

void SqliteStore::prepare(const char* sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v2(db_, sql, -1, out, nullptr) != SQLITE_OK) {
        sqlite3_finalize(*out);
        *out = nullptr;
    }
}

}  // namespace ls::store
