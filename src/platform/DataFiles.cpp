/*
 * Opens, reads and lists data files by one of two routes: an installed DataSource when there is
 * one, otherwise SDL for opening and, off Android, the file system for listing. The route is
 * chosen at each call from one file-wide pointer, so setDataSource affects only later calls. Two
 * further helpers find the running program and read a folder path from a note beside it.
 */
#include "platform/DataFiles.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ls {

namespace fs = std::filesystem;

namespace {
constexpr const char* kBuildFolderNote = "data-folder.txt";

// Borrowed: nothing here frees it, so it must outlive its use or be reset to null first.
DataSource* source = nullptr;

// A folder opens like a file with the C library on Linux and only fails on reading: it is no data file.
bool isFolder(const std::string& path) {
#ifdef __ANDROID__
    (void)path;
    return false;
#else
    std::error_code ec;
    return fs::is_directory(path, ec);
#endif
}

SDL_RWops* openData(const std::string& path) {
    if (source) return source->open(path);
    return isFolder(path) ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
}

// A file open through SDL, closed on every way out.
struct DataFile {
    explicit DataFile(const std::string& path) : rw(openData(path)) {}
    ~DataFile() {
        if (rw) SDL_RWclose(rw);
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    SDL_RWops* rw;
};
}  // namespace

void setDataSource(DataSource* s) { source = s; }

std::string dataPath(const std::string& root, const std::string& name) {
    // Root "assets" and name "a.json" give "assets/a.json"; a slash already ending the root is not
    // doubled.
    if (root.empty()) return name;
    return root.back() == '/' ? root + name : root + "/" + name;
}

bool readDataFile(const std::string& root, const std::string& name, std::string& bytes) {
    DataFile f(dataPath(root, name));
    if (!f.rw) return false;
    // Cleared only once the file has opened: a failed open leaves the caller's old contents, a
    // short read leaves partial ones.
    bytes.clear();
    const Sint64 size = SDL_RWsize(f.rw);
    if (size > 0) bytes.reserve(size_t(size));
    char buf[16384];
    for (;;) {
        size_t got = SDL_RWread(f.rw, buf, 1, sizeof buf);
        if (got == 0) break;
        bytes.append(buf, got);
    }
    // A short read is only the end of the file when the size agrees (or the source cannot tell).
    return size < 0 || Sint64(bytes.size()) == size;
}

bool dataFileExists(const std::string& root, const std::string& name) {
    DataFile f(dataPath(root, name));
    return f.rw != nullptr;
}

std::vector<std::string> listDataFolder(const std::string& root, const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    if (source) {
        out = source->list(dataPath(root, folder), extension);
        std::sort(out.begin(), out.end());
        return out;
    }
#ifndef __ANDROID__
    std::error_code ec;
    const fs::path dir = dataPath(root, folder).empty() ? fs::path(".") : fs::path(dataPath(root, folder));
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // Only the file's side is lowered: "A.PNG" matches ".png", but an extension passed as
        // ".PNG" matches nothing here.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == extension && it->is_regular_file(ec)) out.push_back(it->path().filename().string());
    }
    // Directory iteration order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
#else
    (void)root, (void)folder, (void)extension;
#endif
    return out;
}

std::string runningExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string buildFolderDataDir(const std::string& executable) {
    if (executable.empty()) return "";
    // Only the first line counts; a missing or empty note gives an empty string.
    std::ifstream in(fs::path(executable).parent_path() / kBuildFolderNote);
    std::string dir;
    if (!in || !std::getline(in, dir)) return "";
    return dir;
}

}  // namespace ls
