#include "platform/StoreLock.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls::store {

namespace {

using Clock = std::chrono::steady_clock;
// The file a lock was taken on, and by which process: a forked child inherits the parent's table
// but not its claim.
using Key = std::tuple<dev_t, ino_t, pid_t>;

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}
std::map<Key, std::weak_ptr<ProcessLock>>& table() {
    static std::map<Key, std::weak_ptr<ProcessLock>> t;
    return t;
}

int openForLocking(const std::string& path) {
    // O_NONBLOCK: whatever stands there, opening it never waits (it is refused below unless regular).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);  // a lock needs no write access
    return fd;
}

}  // namespace

ProcessLock::~ProcessLock() { ::close(fd_); }

ProcessLock::Result ProcessLock::acquire(const std::string& path, double waitSeconds, std::shared_ptr<ProcessLock>& out) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    for (;;) {
        int fd = openForLocking(path);
        if (fd < 0) return Result::NoLock;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Result::NoLock;
        }
        const Key key = std::make_tuple(st.st_dev, st.st_ino, ::getpid());
        {
            std::lock_guard<std::mutex> guard(tableMutex());
            if (auto held = table()[key].lock()) {
                ::close(fd);
                out = held;
                return Result::Held;
            }
        }
        bool locked = false;
        while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0)) {
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (Clock::now() >= until) {
                ::close(fd);
                return Result::Busy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!locked) {
            ::close(fd);
            return Result::NoLock;
        }
        // The file may have been set aside (as damage) while this waited: then the lock is on a file
        // no longer at the path, and the one there now is tried instead.
        struct stat now {};
        if (::stat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            if (Clock::now() >= until) return Result::Busy;
            continue;
        }
        std::lock_guard<std::mutex> guard(tableMutex());
        out = std::make_shared<ProcessLock>(fd);
        table()[key] = out;
        return Result::Held;
    }
}

}  // namespace ls::store
