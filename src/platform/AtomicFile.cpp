#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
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

    // mkstemp opens with O_CREAT|O_EXCL: a name that exists, a planted link among them, is never used.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure(path, "cannot be written: no temporary file can be made beside it", errno);
        return false;
    }
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = failure(path, what, err);
        return false;
    };
    if (::fchmod(fd, t.exists ? t.mode : 0644) != 0) return abandon("cannot be written", errno);
    if (!writeAll(fd, bytes)) return abandon("cannot be written", errno);
    if (::fsync(fd) != 0) return abandon("cannot be written", errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        error = failure(path, "cannot be written", err);
        return false;
    }
    // Whatever came to stand at the path since it was looked at, only a regular file is replaced.
    if (std::string late = targetOf(path).why; !late.empty()) {
        ::unlink(temp.c_str());
        error = path + ": not written, " + late;
        return false;
    }
    if (::rename(temp.c_str(), t.path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        error = failure(path, "cannot be replaced", err);
        return false;
    }
    syncFolder(folder);
    return true;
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
