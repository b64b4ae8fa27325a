#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

namespace {

namespace fs = std::filesystem;

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// The file a write to `path` replaces: `path` itself, or the regular file a link there leads to.
// Empty `why` and `exists` false when nothing stands there yet.
struct Target {
    std::string path;
    bool exists = false;
    mode_t mode = 0644;
    std::string why;
};

Target targetOf(const std::string& path) {
    Target t;
    t.path = path;
    if (path.empty()) {
        t.why = "the path is empty";
        return t;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) t.why = std::string("it cannot be examined (") + std::strerror(errno) + ")";
        return t;
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        if (ec || ::stat(real.c_str(), &st) != 0) {
            t.why = "it is a symbolic link that leads nowhere";
            return t;
        }
        t.path = real.string();
    }
    if (!S_ISREG(st.st_mode)) {
        t.why = kindOf(st.st_mode);
        return t;
    }
    t.exists = true;
    t.mode = st.st_mode & 07777;
    return t;
}

std::string failure(const std::string& path, const char* what, int err) {
    return path + ": " + what + " (" + std::strerror(err) + ")";
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse a folder sync; the rename has happened either way
    ::close(fd);
}

// A new file in `folder` holding `bytes`, synced: its name in `temp` and its descriptor in `fd`,
// held under an advisory lock until the caller closes it (so a sweep can tell it is alive), or
// false and errno set.
bool writeTemporary(const fs::path& folder, const std::string& stem, std::string_view bytes, mode_t mode, std::string& temp, int& fd) {
    // mkstemp opens with O_CREAT|O_EXCL: a name that exists, a planted link among them, is never used.
    temp = (folder / ("." + stem + ".XXXXXX")).string();
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        temp.clear();
        return false;
    }
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ::close(fd);
        fd = -1;
        errno = err;
        return false;
    }
    return true;
}

// Temporaries of writers that were killed before their rename: named like ours, a regular file,
// and nobody holds its lock. Best effort; anything odd is left alone.
void sweepLeftovers(const fs::path& folder, const std::string& stem) {
    const std::string prefix = "." + stem + ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
        ::close(fd);
    }
}

}  // namespace

std::string AtomicFile::unwritable(const std::string& path) { return targetOf(path).why; }

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string& error) {
    Target t = targetOf(path);
    if (!t.why.empty()) {
        error = path + ": not written, " + t.why;
        return false;
    }
    const fs::path target(t.path);
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);

    std::string temp;
    int fd = -1;
    if (!writeTemporary(folder, target.filename().string(), bytes, t.exists ? t.mode : 0644, temp, fd)) {
        error = failure(path, temp.empty() ? "cannot be written: no temporary file can be made beside it" : "cannot be written", errno);
        return false;
    }
    auto abandon = [&](std::string why) {
        ::unlink(temp.c_str());
        ::close(fd);
        error = std::move(why);
        return false;
    };
    // Whatever came to stand at the path since it was looked at, only a regular file is replaced.
    if (std::string late = targetOf(path).why; !late.empty()) return abandon(path + ": not written, " + late);
    if (::rename(temp.c_str(), t.path.c_str()) != 0) return abandon(failure(path, "cannot be replaced", errno));
    ::close(fd);
    syncFolder(folder);
    sweepLeftovers(folder, target.filename().string());
    return true;
}

bool AtomicFile::keepCopy(const std::string& base, std::string_view bytes, std::string& kept, std::string& error) {
    const fs::path first(base);
    std::string temp;
    int fd = -1;
    if (!writeTemporary(first.parent_path(), first.filename().string(), bytes, 0644, temp, fd)) {
        error = failure(base, "no copy can be kept", errno);
        return false;
    }
    ::close(fd);
    // link() never replaces an existing name, so the first free number is taken and nothing lost.
    for (int n = 0; n < 10000; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        if (::link(temp.c_str(), name.c_str()) == 0) {
            ::unlink(temp.c_str());
            syncFolder(first.parent_path());
            kept = name;
            return true;
        }
        if (errno != EEXIST) {
            int err = errno;
            ::unlink(temp.c_str());
            error = failure(name, "no copy can be kept", err);
            return false;
        }
    }
    ::unlink(temp.c_str());
    error = base + ": no copy can be kept, every numbered name is taken";
    return false;
}

bool AtomicFile::read(const std::string& path, std::string& out, std::string& error, bool* missing, std::size_t maxBytes) {
    out.clear();
    if (missing) *missing = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": not read, " + kindOf(st.st_mode);
        return false;
    }
    // O_NONBLOCK so a FIFO put there since never waits for a writer; it is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT && missing) {
            *missing = true;
            return true;
        }
        error = failure(path, "cannot be read", errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": not read, " + (S_ISREG(st.st_mode) ? std::string("it cannot be examined") : kindOf(st.st_mode));
        ::close(fd);
        return false;
    }
    if (std::size_t(st.st_size) > maxBytes) {
        error = path + ": not read, it is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    char buf[1 << 14];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            out.clear();
            error = failure(path, "cannot be read", err);
            return false;
        }
        if (n == 0) break;
        if (out.size() + size_t(n) > maxBytes) {
            ::close(fd);
            out.clear();
            error = path + ": not read, it is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

}  // namespace ls
