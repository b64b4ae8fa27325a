// The durable key-value store of the player's progress: 32-bit integers under case-sensitive keys.
// Reads come from memory, so every write is seen at once. Every write is committed before it
// returns while the file can be written (writes made inside a Group, when the group ends, all
// together); when it cannot (a full disk, a read-only file or folder, an I/O error, a lock held by
// another program) the value stays in memory, is retried without ever waiting on the lock, and is
// written as soon as writing works again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Log;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    virtual void SetInt(const std::string& key, std::int32_t value);
    virtual void DeleteAll();
    virtual bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Adds `delta` to the value under `key` (`fallback` when unset), held at the ends of the
    /// 32-bit range instead of wrapping.
    void AddInt(const std::string& key, std::int64_t delta, std::int32_t fallback = 0);

    /// Writes made while a group lives are committed together when the last open group ends: a
    /// purchase's price and item reach the file together or not at all. Reads see each write at
    /// once. Groups nest.
    class Group {
    public:
        explicit Group(SettingsStore& store) : store_(store) { ++store_.grouped_; }
        ~Group() {
            if (--store_.grouped_ == 0) store_.groupEnded();
        }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        SettingsStore& store_;
    };
    const std::map<std::string, std::int32_t>& values() const { return values_; }

    /// False while some value is only in memory (or the store has no file at all).
    virtual bool saving() const { return file_; }
    /// How many keys (and a pending erase, counted as one) wait to be written.
    virtual size_t unsaved() const { return 0; }
    /// Tries the unsaved values again (a held lock often, other trouble a few seconds after the last
    /// try), and folds the write-ahead log back into the file after a burst of writes; the world
    /// calls it every frame.
    virtual void retry() {}
    /// Tries the unsaved values now; true when nothing is left unsaved.
    virtual bool flushNow() { return unsaved() == 0; }
    /// Short sentences for the player (shown once as a toast); each is handed out once.
    std::vector<std::string> takeNotices() { return std::move(notices_); }
    /// Another game process has this saves database: the store keeps values in memory only.
    bool heldByAnother() const { return heldByAnother_; }

    /// A store that lives only in memory (tests, unattended runs).
    static std::unique_ptr<SettingsStore> inMemory();

    struct OpenOptions {
        /// How long to wait for another game process to let go of the database.
        double processWaitSeconds = 3.0;
        /// How long reading the file at start-up waits for an SQLite lock held by another program.
        /// Writes never wait: one that finds the lock taken is kept and tried again.
        int busyTimeoutMs = 2000;
        /// Least time between two retries of unsaved values.
        double retrySeconds = 3.0;
        /// Least time between two tries while another program holds the lock.
        double lockRetrySeconds = 0.1;
    };
    /// A store in an SQLite file; folders are created as needed. One game process uses a file at a
    /// time, whatever name it is reached by. Only a file that SQLite finds not to be a database or
    /// corrupt, or that fails the full integrity check at open, is moved aside (to
    /// PATH.damaged, its -wal with it) after its readable rows are copied into a fresh store; the
    /// warning says exactly what was done. A valid SQLite file whose "settings" table is not ours is
    /// never written, moved or changed: its readable values are used and nothing is saved. Every
    /// other trouble keeps the file and the values read, and saves later (see saving()). A path
    /// that is not a regular file is never opened or renamed: the store then lives in memory.
    static std::unique_ptr<SettingsStore> open(const std::string& path, Log& log);
    static std::unique_ptr<SettingsStore> open(const std::string& path, Log& log, const OpenOptions& options);
    /// Empty when PATH may be used as a saves database, else why not (it names a directory, a
    /// device or another non-regular file).
    static std::string unusablePath(const std::string& path);

protected:
    /// The last open group has ended.
    virtual void groupEnded() {}

    std::map<std::string, std::int32_t> values_;
    std::vector<std::string> notices_;
    bool heldByAnother_ = false;
    bool file_ = false;
    int grouped_ = 0;
};

}  // namespace ls
