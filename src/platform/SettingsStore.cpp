/*
 * Keeps named 32-bit integers in memory and backs them with an SQLite file when the path allows
 * it. Opening checks the path, claims it with a process lock and then starts the file store; the
 * trouble reported by that start decides what the caller gets. The outcome is a saving store, one
 * whose saving is held back, a fresh store holding rescued rows, or a store in memory only. Each
 * of these paths returns a store object, so failures reach the caller as log lines, notices and
 * state, not as a null pointer.
 */
#include "platform/SettingsStore.h"

#include "platform/Log.h"
#include "platform/SqliteStore.h"
#include "platform/StoreLock.h"
#include "platform/StoreRescue.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ls {

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
void SettingsStore::SetInt(const std::string& key, std::int32_t value) { values_[key] = value; }
void SettingsStore::DeleteAll() { values_.clear(); }

// A missing key counts from the fallback: with fallback 10 and delta 5, 15 is stored. The delta is
// bounded first so the 64-bit addition cannot overflow, and the sum is then held to the 32-bit
// range: 2147483000 plus 1000 gives 2147484000, stored as 2147483647.
void SettingsStore::AddInt(const std::string& key, std::int64_t delta, std::int32_t fallback) {
    const std::int64_t sum = std::int64_t(GetInt(key, fallback)) + std::clamp<std::int64_t>(delta, INT32_MIN * 2LL, INT32_MAX * 2LL);
    SetInt(key, std::int32_t(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<SettingsStore>(); }

namespace {

namespace fs = std::filesystem;
using store::ProcessLock;
using store::SqliteStore;
using store::Trouble;
using store::playerNotice;
using store::present;
using Values = std::map<std::string, std::int32_t>;

// A store with no file behind it; the player is told why once.
class MemoryOnly : public SettingsStore {
public:
    // An empty notice queues nothing. The busy return in open() is the one place that passes true
    // for heldByAnother.
    MemoryOnly(Values values, std::string notice, bool heldByAnother) {
        values_ = std::move(values);
        if (!notice.empty()) notices_.push_back(std::move(notice));
        heldByAnother_ = heldByAnother;
    }
};

std::unique_ptr<SettingsStore> memoryOnly(Values values, Trouble t) {
    return std::make_unique<MemoryOnly>(std::move(values), playerNotice(t), false);
}

// Real damage: every readable row is kept, the file is set aside with its WAL, and a fresh store
// starts at the path with the rows rescued.
std::unique_ptr<SettingsStore> startAfresh(const std::string& path, const std::string& message, Log& log,
                                           const SettingsStore::OpenOptions& options, std::shared_ptr<ProcessLock> oldLock) {
    std::error_code ec;
    Values rescued;
    // Rows are read before any rename, while the path still names the damaged file. If it cannot
    // be opened, the rescue is simply empty and the steps below go on.
    if (sqlite3* db = store::openForReading(path, false)) {
        store::salvageRows(db, rescued);
        sqlite3_close(db);
    }
    const std::string head = "settings store " + path + " is damaged (" + message + "); ";
    const std::string kept = std::to_string(rescued.size()) + " readable value(s) are kept in memory only";
    if (!store::regularOrAbsent(path, false) || !store::regularOrAbsent(path + "-wal", false)) {
        log.error(head + "it is not a regular file, so it was left in place; " + kept);
        return memoryOnly(std::move(rescued), Trouble::Damaged);
    }
    std::string aside = store::asideName(path);
    // The main file moves before its WAL, under matching names, so the set-aside pair still
    // belongs together. A failure here leaves both in place.
    fs::rename(path, aside, ec);
    if (ec) {
        log.error(head + "moving it to " + aside + " failed (" + ec.message() + "); it was left in place and " + kept);
        return memoryOnly(std::move(rescued), Trouble::Damaged);
    }
    std::string moved = "moved it to " + aside;
    if (present(path + "-wal")) {
        fs::rename(path + "-wal", aside + "-wal", ec);
        if (ec) {
            // A new store beside the old WAL would take the old pages for its own.
            log.error(head + moved + " but moving its -wal failed (" + ec.message() + "); " + kept);
            return memoryOnly(std::move(rescued), Trouble::Damaged);
        }
        moved += " with its -wal";
    }
    // The -shm file is only SQLite's index into the WAL and can be rebuilt from it, so it is
    // deleted instead of kept, and a failed removal is not reported.
    if (present(path + "-shm")) fs::remove(path + "-shm", ec);

    // The new file is a new one to claim; the old claim is let go only once the new one is held, so
    // a game waiting on the old file finds the new one taken.
    std::shared_ptr<ProcessLock> lock;
    if (ProcessLock::acquire(path, options.processWaitSeconds, lock) == ProcessLock::Result::Busy) {
        log.error(head + moved + "; another game process took the new store, so " + kept);
        return memoryOnly(std::move(rescued), Trouble::Damaged);
    }
    oldLock.reset();
    auto fresh = std::make_unique<SqliteStore>(path, log, options, lock);
    int rc = SQLITE_OK;
    std::string why;
    if (Trouble t = fresh->start(rc, why); t != Trouble::None) {
        log.error(head + moved + "; a new store cannot be made there (" + why + "); " + kept);
        return memoryOnly(std::move(rescued), t);
    }
    size_t n = rescued.size();
    fresh->adopt(rescued);
    // A failed first write does not discard the new store: it is returned with the rescued values,
    // and only the log line differs.
    bool written = fresh->flushNow();
    log.warning(head + moved + " and started a new store with the " + std::to_string(n) + " value(s) that could still be read" +
                (written ? "" : " (not yet saved)"));
    fresh->addNotice(playerNotice(Trouble::Damaged));
    return fresh;
}

}  // namespace

// Returns the reason a path cannot be used, or an empty string when it can. An absent file passes,
// since a store may be created there.
std::string SettingsStore::unusablePath(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "the path is empty";
    // This call follows symbolic links, so a link to a regular file is accepted. The side files
    // below are examined without following, so a link at the -wal or -shm name is refused.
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
    for (const char* suffix : {"-wal", "-shm"}) {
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
        return memoryOnly({}, Trouble::Foreign);
    }
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);

    // Noted before the store starts, so that a file created while opening is not mistaken for one
    // holding earlier progress.
    const bool existed = present(path);
    std::shared_ptr<ProcessLock> lock;
    // The claim comes before the store touches the file. Only Busy ends the attempt here; with any
    // other result, opening goes on with the lock as acquire left it.
    if (ProcessLock::acquire(path, options.processWaitSeconds, lock) == ProcessLock::Result::Busy) {
        log.error("settings store " + path + " is in use by another game process; progress of this session is kept in memory only");
        return std::make_unique<MemoryOnly>(Values{}, "游戏已在运行，本次游戏进度不会保存。", true);
    }

    auto store = std::make_unique<SqliteStore>(path, log, options, lock);
    int rc = SQLITE_OK;
    std::string message;
    Trouble t = store->start(rc, message);
    if (t == Trouble::None) {
        // A start that succeeds may still have met trouble on the way, so the store is returned
        // with that trouble entered.
        if (store->openTrouble() != Trouble::None) store->enterTrouble(store->openTrouble(), message);
        return store;
    }
    if (t == Trouble::Foreign) {
        // Somebody else's table: show what it holds under our names, never write to it.
        Values shown;
        if (sqlite3* db = store::openForReading(path, false)) {
            store::salvageRows(db, shown);
            sqlite3_close(db);
        }
        store->adoptSaved(shown);
        store->stopSaving(t, message);
        return store;
    }
    if (t == Trouble::Damaged) {
        // The store was handed a copy of the lock and must go before the file is moved. The local
        // lock keeps the claim until startAfresh has secured the new file.
        store.reset();
        return startAfresh(path, message, log, options, std::move(lock));
    }
    if (!existed) {
        // Nothing there to lose: write the file once the trouble has gone.
        store->enterTrouble(t, message);
        return store;
    }
    Values read;
    // Values that could be read are adopted before trouble is entered, so the session begins with
    // the saved progress.
    if (store::readAside(path, t != Trouble::Locked, read)) {
        store->adoptSaved(read);
        store->enterTrouble(t, message);
    } else {
        // Nothing could be read: saving now would write over what the file holds.
        store->stopSaving(t, message);
    }
    return store;
}

}  // namespace ls
