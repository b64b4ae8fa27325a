/*
 * Gives the board one way to run SQL on SQLite or PostgreSQL, and shares a bounded set of
 * connections between threads. openDatabase picks the backend from the prefix of the connection
 * text; both then take the same $1-style parameters and hand rows back as optional text. A thread
 * calls take(), works through the Lease, and the Lease's destructor puts the connection back and
 * wakes a waiter. The pool's mutex guards the free list and the count of open connections, but is
 * not held while a new connection is being opened.
 */
#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace board {

namespace {

// NOMUTEX leaves out SQLite's own locking of the connection, so one object must serve one thread
// at a time; a Lease gives a thread that sole use.
class Sqlite : public Database {
public:
    explicit Sqlite(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // A failed open usually still leaves a handle that holds the message and must be
            // closed. The text is copied first because closing frees it.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw SqlError("the board database " + path + " cannot be opened: " + why);
        }
        // Wait up to 10 seconds for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        // WAL lets readers go on while a run is written; FULL keeps every accepted run through a
        // power cut, not only through a killed process.
        run("PRAGMA journal_mode = WAL", {});
        run("PRAGMA synchronous = FULL", {});
        // SQLite leaves foreign keys unchecked unless each connection asks for them.
        run("PRAGMA foreign_keys = ON", {});
    }
    ~Sqlite() override { sqlite3_close(db_); }

    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) fail("prepare");
        // Finalizes the statement on return and on a throw. fail() has copied the error text by
        // then, before the finalizer runs.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> hold(st, sqlite3_finalize);
        for (size_t k = 0; k < params.size(); ++k) {
            // Looked up by name, because SQLite numbers named parameters in order of first
            // appearance: in "VALUES ($2, $1)" the name $2 has index 1. A value whose name is not
            // in the statement is passed over.
            const int at = sqlite3_bind_parameter_index(st, ("$" + std::to_string(k + 1)).c_str());
            if (at == 0) continue;
            const int rc = std::holds_alternative<std::int64_t>(params[k])
                               ? sqlite3_bind_int64(st, at, std::get<std::int64_t>(params[k]))
                               : sqlite3_bind_text(st, at, std::get<std::string>(params[k]).data(), int(std::get<std::string>(params[k]).size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail("bind");
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail("step");
            SqlRow row;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                // Numbers come back as decimal text too, so callers read the same form from either
                // database. The byte count keeps text with embedded zeros whole.
                if (sqlite3_column_type(st, c) == SQLITE_NULL) row.emplace_back(std::nullopt);
                else row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void begin() override { run("BEGIN IMMEDIATE", {}); }
    const char* kind() const override { return "sqlite"; }

private:
    [[noreturn]] void fail(const char* what) { throw SqlError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_)); }
    sqlite3* db_ = nullptr;
};

class Postgres : public Database {
public:
    explicit Postgres(const std::string& where) : conn_(PQconnectdb(where.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish frees it.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            // The connection string may hold a password: it is not repeated.
            throw SqlError("the board database (PostgreSQL) cannot be reached: " + why);
        }
        run("SET client_min_messages = warning", {});
    }
    ~Postgres() override { PQfinish(conn_); }

    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params) override {
        constexpr Oid kInt8 = 20, kText = 25;
        // Sized before the loop and never grown: values holds pointers into these strings, and a
        // reallocation could leave them dangling before PQexecParams reads them.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<Oid> types(params.size());
        for (size_t k = 0; k < params.size(); ++k) {
            if (std::holds_alternative<std::int64_t>(params[k])) {
                texts[k] = std::to_string(std::get<std::int64_t>(params[k]));
                // Naming the type spares the server from inferring it from the statement; the
                // value itself still travels as text.
                types[k] = kInt8;
            } else {
                texts[k] = std::get<std::string>(params[k]);
                types[k] = kText;
            }
            values[k] = texts[k].c_str();
        }
        std::unique_ptr<PGresult, void (*)(PGresult*)> res(
            PQexecParams(conn_, sql.c_str(), int(params.size()), types.data(), values.data(), nullptr, nullptr, 0), PQclear);
        const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
        // A statement without rows ends as COMMAND_OK and one with rows, even zero of them, as
        // TUPLES_OK. Other outcomes become an SqlError.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw SqlError(std::string("postgresql: ") + PQerrorMessage(conn_));
        std::vector<SqlRow> rows;
        for (int r = 0, n = PQntuples(res.get()); r < n; ++r) {
            SqlRow row;
            for (int c = 0, m = PQnfields(res.get()); c < m; ++c)
                row.emplace_back(PQgetisnull(res.get(), r, c) ? std::nullopt : std::optional<std::string>(PQgetvalue(res.get(), r, c)));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void begin() override { run("BEGIN", {}); }
    const char* kind() const override { return "postgresql"; }

private:
    PGconn* conn_;
};

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::unique_ptr<Database> openDatabase(const std::string& where) {
    if (startsWith(where, "postgresql://") || startsWith(where, "postgres://")) return std::make_unique<Postgres>(where);
    // "sqlite:" has seven characters, so "sqlite:board.db" opens board.db; text without a known
    // prefix is taken as the path itself.
    return std::make_unique<Sqlite>(startsWith(where, "sqlite:") ? where.substr(7) : where);
}

// A limit of zero becomes one, otherwise take() would wait for ever.
DatabasePool::DatabasePool(std::string where, size_t most) : where_(std::move(where)), most_(most ? most : 1) {}

// Runs when an exception unwinds the request as well, so the slot is not lost. The pool must
// outlive its leases.
DatabasePool::Lease::~Lease() { pool_.giveBack(std::move(db_)); }

DatabasePool::Lease DatabasePool::take() {
    std::unique_lock lock(mutex_);
    // open_ counts connections lent out as well as free ones. With most_ at 4, three lent and none
    // free, a caller goes on and opens the fourth; the next one waits.
    freed_.wait(lock, [&] { return !free_.empty() || open_ < most_; });
    if (!free_.empty()) {
        auto db = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(db));
    }
    // The slot is claimed before the lock is let go, so threads arriving during a slow connect
    // cannot push the count past the limit.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, openDatabase(where_));
    } catch (...) {
        // The open failed, so the claimed slot goes back and one waiter may try in its place; the
        // caller gets the original error.
        std::lock_guard again(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

void DatabasePool::giveBack(std::unique_ptr<Database> db) {
    std::lock_guard lock(mutex_);
    // An empty pointer means there is no connection to keep, so its slot is freed instead.
    if (db) free_.push_back(std::move(db));
    else --open_;
    freed_.notify_one();
}

// Order matters: runs and best refer to players, so that table comes first. The key of runs admits
// a recording once, and the key of best holds one row for a player on a day. In best_order a tie
// on distance, coins and close calls goes to the earlier submission, then to the player id, so no
// two rows of a day rank equal.
void createSchema(Database& db) {
    // Plain types both databases read alike; the ordering index serves the top list and the ranks.
    static const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS players ("
        " id TEXT PRIMARY KEY, public_key TEXT NOT NULL, name TEXT NOT NULL, created BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS runs ("
        " recording TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), day BIGINT NOT NULL,"
        " distance BIGINT NOT NULL, coins BIGINT NOT NULL, close_calls BIGINT NOT NULL, submitted BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS best ("
        " day BIGINT NOT NULL, player TEXT NOT NULL REFERENCES players(id), distance BIGINT NOT NULL,"
        " coins BIGINT NOT NULL, close_calls BIGINT NOT NULL, submitted BIGINT NOT NULL, PRIMARY KEY (day, player))",
        "CREATE INDEX IF NOT EXISTS best_order ON best (day, distance DESC, coins DESC, close_calls DESC, submitted, player)",
        "CREATE TABLE IF NOT EXISTS rate_limits ("
        " bucket TEXT NOT NULL, span BIGINT NOT NULL, hits BIGINT NOT NULL, PRIMARY KEY (bucket, span))",
    };
    for (const char* s : statements) db.run(s);
}

}  // namespace board
