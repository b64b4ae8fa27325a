// One game process per saves database. The lock is an advisory lock on the database file itself,
// so every name for it (a symbolic link, a hard link, another spelling of the path) meets the same
// lock; the kernel lets it go when the process ends, however it ends, so a killed game never
// leaves a stale lock. Stores of one process on the same file share the lock.
#pragma once

#include <memory>
#include <string>

namespace ls::store {

class ProcessLock {
public:
    explicit ProcessLock(int fd) : fd_(fd) {}
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    enum class Result { Held, Busy, NoLock };
    /// Locks the file at `path` (created, empty, when nothing is there: SQLite takes an empty file
    /// for an empty database), waiting at most `waitSeconds` for another process to let go. NoLock
    /// when the file can be neither opened nor made: the store then goes on without the claim.
    static Result acquire(const std::string& path, double waitSeconds, std::shared_ptr<ProcessLock>& out);

private:
    int fd_;
};

}  // namespace ls::store
