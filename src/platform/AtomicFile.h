// Files replaced whole: a reader (or the next start after a crash) sees the old file or the whole
// new one, never a part. Only a regular file, or a path where nothing exists yet, is written or
// replaced; anything else standing at the path (a directory, a FIFO, a device, a socket, a link
// that leads nowhere) is left alone and reported. A symbolic link at the path is followed to the
// regular file it names, which is the file replaced.
//
// The new contents go to a temporary created exclusively in the same folder (mkstemp: never an
// existing name, never through a link), are synced, renamed over the path, and the folder is
// synced so the rename itself survives a power cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ls {

struct AtomicFile {
    /// Writes `bytes` as the whole of the file at `path`, creating missing folders. False and a
    /// sentence in `error` (naming the path and the reason) when nothing was replaced.
    static bool write(const std::string& path, std::string_view bytes, std::string& error);

    /// Reads the whole file at `path` without ever waiting on it: a FIFO, device or directory is
    /// refused rather than opened for good. `missing` (when given) is set when nothing is there,
    /// which is no error. A file over `maxBytes` is refused.
    static bool read(const std::string& path, std::string& out, std::string& error, bool* missing = nullptr,
                     std::size_t maxBytes = std::size_t(64) << 20);

    /// Keeps `bytes` under the first free name of `base`, `base.1`, `base.2`, … (`kept` says which):
    /// nothing that exists is ever replaced, and a kept copy is whole or not there at all.
    static bool keepCopy(const std::string& base, std::string_view bytes, std::string& kept, std::string& error);

    /// Empty when `path` may be written by write(), else why not ("it is a directory", …).
    static std::string unwritable(const std::string& path);
};

}  // namespace ls
