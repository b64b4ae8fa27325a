// The board's storage: one small SQL interface over SQLite (the default: one file, no set-up) and
// PostgreSQL (a real deployment), so the board runs the same statements, with the same schema, on
// either. Statements name their parameters $1, $2, … and every value goes in as a parameter, never
// into the text of a statement.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace board {

using SqlValue = std::variant<std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;  // a NULL is nullopt

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database {
public:
    virtual ~Database() = default;
    /// Runs one statement; its rows (empty for statements that return none). Throws SqlError.
    virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    /// A transaction that writes (SQLite takes its write lock at once, so two never deadlock).
    virtual void begin() = 0;
    void commit() { run("COMMIT"); }
    void rollback() { run("ROLLBACK"); }
    /// "sqlite" or "postgresql".
    virtual const char* kind() const = 0;
};

/// Opens a connection: "postgresql://…" or "postgres://…" (libpq's connection strings), otherwise a
/// SQLite file ("sqlite:PATH" or a plain PATH). Throws SqlError.
std::unique_ptr<Database> openDatabase(const std::string& where);

/// Connections for many threads: each takes one for a request and gives it back.
class DatabasePool {
public:
    DatabasePool(std::string where, size_t most);
    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Database& operator*() { return *db_; }
        Database* operator->() { return db_.get(); }

    private:
        DatabasePool& pool_;
        std::unique_ptr<Database> db_;
    };
    /// A connection, opened when none is free and fewer than `most` are open; else waits.
    Lease take();
    const std::string& where() const { return where_; }

private:
    void giveBack(std::unique_ptr<Database> db);
    std::string where_;
    size_t most_, open_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Database>> free_;
};

/// Makes the board's tables when they are missing (the same statements on both databases).
void createSchema(Database& db);

}  // namespace board
