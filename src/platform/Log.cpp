/*
 * Appends each line to a bounded window stamped with the current frame, and prints it if its level
 * is high enough. A running total of lines lets a reader take a mark and later ask for what
 * followed.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace ls {

namespace {
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "";
}
}  // namespace

void Log::write(LogLevel level, const std::string& text) {
    lines_.push_back({level, frame_, text});
    ++written_;
    if (lines_.size() > kKeptLines) lines_.pop_front();
    if (level >= printLevel_ && level != LogLevel::Off) std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
}

void Log::once(LogLevel level, const std::string& key, const std::string& text) {
    // The key is remembered even after its line has left the window.
    if (!onceKeys_.insert(key).second) return;
    write(level, text);
}

std::vector<const Log::Line*> Log::since(std::uint64_t mark) const {
    std::vector<const Line*> out;
    // With 20005 written and 20000 kept, first is 5, so a mark of 3 starts at 5. The returned
    // pointers last only until their lines are dropped or cleared.
    std::uint64_t first = written_ - lines_.size();  // index of lines_.front()
    for (std::uint64_t k = std::max(mark, first); k < written_; ++k) out.push_back(&lines_[size_t(k - first)]);
    return out;
}

bool Log::contains(const std::string& fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace ls
