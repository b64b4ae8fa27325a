/*
 * Gives the read paths for a settings database that the normal connection cannot serve.
 * openForReading supplies a read-only connection, takeRow filters rows into a Values map, and
 * salvageRows and readAside differ in what they accept: the first keeps whatever rows turn up, the
 * second wants a complete read or nothing. The path checks look at the file system alone and do
 * not open the database.
 */
#include "platform/StoreRescue.h"

#include <filesystem>
#include <system_error>

namespace ls::store {

namespace fs = std::filesystem;

bool inRange(sqlite3_int64 v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A lookup that fails for a reason other than absence counts as present too, since its type is not
// not_found.
bool present(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool regularOrAbsent(const std::string& path, bool followLinks) {
    std::error_code ec;
    fs::file_status st = followLinks ? fs::status(path, ec) : fs::symlink_status(path, ec);
    return st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular;
}

namespace {

// One row of (key, value), when the value is a 32-bit integer.
void takeRow(sqlite3_stmt* q, Values& out, bool replace) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_int64 v = sqlite3_column_int64(q, 1);
    if (!k || !inRange(v) || sqlite3_column_type(q, 1) != SQLITE_INTEGER) return;
    // With replace the last row for a key wins, otherwise the first one seen does, so salvage
    // scans may meet the same row again.
    if (replace)
        out[k] = std::int32_t(v);
    else
        out.emplace(k, std::int32_t(v));
}

}  // namespace

void salvageRows(sqlite3* db, Values& out) {
    // If rows 41 to 60 are unreadable, the forward scan gives 1 to 40 and the backward one 100
    // down to 61. The last query needs no rowid, which some tables lack.
    for (const char* sql : {"SELECT key, value FROM settings ORDER BY rowid", "SELECT key, value FROM settings ORDER BY rowid DESC",
                            "SELECT key, value FROM settings"}) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW) takeRow(q, out, false);
        sqlite3_finalize(q);
    }
}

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
        // SQLite usually hands back a handle even when opening fails, and it must be closed.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 200);
    // Without this, closing the last connection could write the WAL into the main file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

bool readAside(const std::string& path, bool mayReadAsItLies, Values& out) {
    std::error_code ec;
    auto walSize = fs::file_size(path + "-wal", ec);
    bool walEmpty = ec || walSize == 0;
    for (bool immutable : {false, true}) {
        if (immutable && !(mayReadAsItLies && walEmpty)) break;
        sqlite3* db = openForReading(path, immutable);
        if (!db) continue;
        sqlite3_stmt* q = nullptr;
        Values got;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &q, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) takeRow(q, got, true);
        sqlite3_finalize(q);
        sqlite3_close(db);
        // A read that stopped early leaves `out` untouched.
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

}  // namespace ls::store
