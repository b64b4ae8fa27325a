// The diagnostic log. Every line is kept (up to a limit) so tests and scenarios can read it;
// lines at or above the print level also go to standard error.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace ls {

enum class LogLevel { Debug, Info, Warning, Error, Off };

class Log {
public:
    struct Line {
        LogLevel level;
        std::int64_t frame;
        std::string text;
    };

    void debug(const std::string& text) { write(LogLevel::Debug, text); }
    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);
    /// Writes a line once per key for the life of the log (missing scene data, repeated faults).
    void once(LogLevel level, const std::string& key, const std::string& text);

    void setPrintLevel(LogLevel l) { printLevel_ = l; }
    LogLevel printLevel() const { return printLevel_; }
    void setFrame(std::int64_t f) { frame_ = f; }

    const std::deque<Line>& lines() const { return lines_; }
    /// Total lines written so far (also those dropped from the kept window).
    std::uint64_t written() const { return written_; }
    /// Lines written since `mark` (a value of written()), oldest first.
    std::vector<const Line*> since(std::uint64_t mark) const;
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

    static constexpr size_t kKeptLines = 20000;

private:
    std::deque<Line> lines_;
    std::set<std::string> onceKeys_;
    std::uint64_t written_ = 0;
    std::int64_t frame_ = 0;
    LogLevel printLevel_ = LogLevel::Warning;
};

}  // namespace ls
