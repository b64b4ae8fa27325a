#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ls {

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
void SettingsStore::SetInt(const std::string& key, std::int32_t value) { values_[key] = value; }
void SettingsStore::DeleteAll() { values_.clear(); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<SettingsStore>(); }

namespace {

// One table of (key, value). Every write is its own committed transaction in WAL mode, so a write
// that has returned is in the file even if the process is killed a moment later. synchronous=NORMAL
// keeps that promise for a killed process (the operating system still has the pages) while
// costing far less than a full disk sync per coin.
class SqliteStore : public SettingsStore {
public:
    SqliteStore(sqlite3* db, Log& log) : db_(db), log_(log) {
        prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                &upsert_);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &q, nullptr) == SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                if (k) values_[k] = std::int32_t(sqlite3_column_int64(q, 1));
            }
        }
        sqlite3_finalize(q);
    }
    ~SqliteStore() override {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    void SetInt(const std::string& key, std::int32_t value) override {
        values_[key] = value;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert_, 2, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) report("write of \"" + key + "\"");
    }

    void DeleteAll() override {
        values_.clear();
        if (sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK) report("erase");
    }

private:
    void prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v2(db_, sql, -1, out, nullptr) != SQLITE_OK) report("prepare");
    }
    void report(const std::string& what) {
        log_.once(LogLevel::Error, "store:" + what, "settings store: " + what + " failed: " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    Log& log_;
    sqlite3_stmt* upsert_ = nullptr;
};

// Opens the file and checks that it is a store of ours; nullptr (and the reason) otherwise.
sqlite3* openChecked(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
    char* err = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        why = err ? err : "not a settings store";
        sqlite3_free(err);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
        why = "damaged";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string why;
    if (sqlite3* db = openChecked(path, why)) return std::make_unique<SqliteStore>(db, log);

    // Not a store we can use: keep the file for whoever wants to look at it, start afresh.
    std::string aside = path + ".damaged";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged." + std::to_string(n);
    fs::rename(p, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix, ec);
    log.warning("settings store " + path + " could not be used (" + why + "); moved it to " + aside +
                " and started with an empty store");
    if (sqlite3* db = openChecked(path, why)) return std::make_unique<SqliteStore>(db, log);
    log.error("settings store " + path + " cannot be created (" + why + "); progress is kept in memory only");
    return inMemory();
}

std::string SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"))
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/lanesplitter/settings.db";
}

}  // namespace ls
