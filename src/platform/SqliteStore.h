// The saves database's store: one table of (key, value) in an SQLite file in WAL mode. Writes are
// committed as they are made, or (inside a group) together when the group ends; a write that cannot
// be committed at once (another program holds the lock, the disk is full or read-only) stays in
// memory, readers in the game see it straight away, and it is tried again without ever waiting
// on the lock. synchronous=NORMAL keeps a committed write for a killed process (the operating
// system still has the pages) while costing far less than a disk sync per coin.
#pragma once

#include "platform/SettingsStore.h"
#include "platform/StoreLock.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

namespace ls::store {

enum class Trouble { None, Damaged, Foreign, Locked, Full, ReadOnly, Io };

Trouble troubleOf(int rc);
/// What the player reads, once: progress is not being saved, and why.
std::string playerNotice(Trouble t);
/// The reason, for the log.
std::string why(Trouble t);

class SqliteStore : public SettingsStore {
public:
    using Clock = std::chrono::steady_clock;

    SqliteStore(std::string path, Log& log, const OpenOptions& options, std::shared_ptr<ProcessLock> lock);
    ~SqliteStore() override;

    /// Connects and reads the file. Returns the trouble found (None when all is well).
    Trouble start(int& rc, std::string& message) { return connect(rc, message, true); }
    /// Trouble met while opening that did not stop the values being read (writing waits).
    Trouble openTrouble() const { return pendingOpenTrouble_; }

    /// Values read from the file some other way: known, and nothing to write for them.
    void adoptSaved(const std::map<std::string, std::int32_t>& values);
    /// Values to be written (rescued from a damaged file).
    void adopt(const std::map<std::string, std::int32_t>& values);
    void addNotice(std::string text) { notices_.push_back(std::move(text)); }
    /// The session cannot save at all (values unknown or the file is not ours); keep going in memory.
    void stopSaving(Trouble t, const std::string& detail);
    void enterTrouble(Trouble t, const std::string& detail);

    void SetInt(const std::string& key, std::int32_t value) override;
    void DeleteAll() override;
    bool saving() const override { return trouble_ == Trouble::None && dirty_.empty() && !clearPending_; }
    size_t unsaved() const override { return dirty_.size() + (clearPending_ ? 1 : 0); }
    void retry() override;
    bool flushNow() override;

protected:
    void groupEnded() override;

private:
    Trouble classify(int rc) const;
    double retryAfter() const;
    bool recovered();
    void disconnect();
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    int write();
    int writeOnce();
    void checkpoint(int mode);
    int fail(int rc, std::string& message, const std::string& what);
    Trouble connect(int& rc, std::string& message, bool first);
    Trouble tryConnect(int& rc, std::string& message, bool first);
    Trouble openConnection(int& rc, std::string& message, bool first);
    Trouble readSchema(int& rc, std::string& message, bool& hasTable);
    Trouble setUp(int& rc, std::string& message, bool hasTable, Trouble& writeTrouble, std::string& writeMessage);
    bool ourTable();
    bool checked(int& rc, std::string& message);
    int readValues(std::map<std::string, std::int32_t>& out, std::string& message);
    void prepare(const char* sql, sqlite3_stmt** out);
    bool writeNow() const { return grouped_ == 0 && trouble_ == Trouble::None && !permanent_; }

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
    int commitsSinceCheckpoint_ = 0;
    Clock::time_point lastCommit_{};
};

}  // namespace ls::store
