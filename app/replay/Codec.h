// The bytes of a recording: little-endian fixed numbers, varints, zigzag signed numbers, floats,
// texts and input events, and the CRC-32 that closes a file. The reader is for untrusted bytes:
// every read is bounded by the end it was given and every value is checked before it is used;
// a fault throws BadReplay with what was wrong.
#pragma once

#include "platform/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ls {

/// The longest text a recording holds (bytes).
constexpr size_t kMaxReplayText = 255;
/// The farthest a recorded pointer position or track point may lie (pixels, metres).
constexpr float kMaxReplayPoint = 1e6f;

struct BadReplay {
    std::string why;
    bool tooCostly = false;  // the file may be whole, but it costs more to load than any replay may
};

std::uint32_t crc32(const char* data, size_t n);

struct ReplayWriter {
    std::string out;
    void u8(std::uint8_t v) { out.push_back(char(v)); }
    void fixed(std::uint64_t v, int bytes);
    void varint(std::uint64_t v);
    void sint(std::int64_t v) { varint((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    void f32(float f);
    void text(const std::string& s);
    void event(const Input::Event& e);
    /// A frame number that may be missing (0), else the frame plus one.
    void optionalFrame(const std::optional<std::uint32_t>& f) { varint(f ? std::uint64_t(*f) + 1 : 0); }
};

struct ReplayReader {
    const std::string& in;
    size_t at = 0;
    size_t end = 0;
    // What the decoded values may still take in memory (bytes): a file's size alone does not
    // bound that, since a byte on disk can stand for a much larger entry.
    size_t budget = SIZE_MAX;

    void need(size_t n) {
        if (end - at < n) throw BadReplay{"it ends in the middle"};
    }
    size_t left() const { return end - at; }
    void spend(size_t bytes) {
        if (bytes > budget) throw BadReplay{"it would take too much memory to load", true};
        budget -= bytes;
    }
    std::uint8_t u8() {
        need(1);
        return std::uint8_t(in[at++]);
    }
    std::uint64_t fixed(int bytes);
    std::uint64_t varint();
    std::uint64_t varintUpTo(std::uint64_t most, const char* what);
    /// A number of entries, each at least a byte long: a count the rest cannot hold is refused
    /// before anything is reserved for it.
    size_t count(std::uint64_t most, const char* what);
    std::int64_t sint();
    std::int32_t int32(const char* what);
    /// A whole number from `low` to `high`.
    std::int32_t int32In(std::int64_t low, std::int64_t high, const char* what);
    float f32(float low, float high, const char* what);
    bool flag(const char* what);
    /// Names are plain printable ASCII; texts from the host may be in any language (UTF-8 bytes).
    std::string text(const char* what, bool anyLanguage = false);
    Input::Event event();
    std::optional<std::uint32_t> optionalFrame(size_t frames);
};

}  // namespace ls
