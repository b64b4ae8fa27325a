/*
 * Turns a recording's values into bytes and back. ReplayWriter appends to one string; ReplayReader
 * walks a span of a string it only refers to, moving `at` towards `end`, and throws at the first
 * value that does not fit. The bytes carry no names or types, so reading must make the matching
 * calls in the same order as writing did. Key events on both sides go through one key table, whose
 * order is therefore part of the file format.
 */
#include "Codec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace ls {

namespace {

// The key names a frame may hold, by one-byte code; any other name is written out (code 255).
const std::vector<std::string>& keyTable() {
    // A key's code is its index here: Escape is 0, A is 9, the digit 0 is 35, F1 is 45 and F12 is
    // 56. New names may go only at the end, or the codes in saved files would change meaning, and
    // the table must stay within 255 entries because code 255 marks a written-out name.
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t{"Escape", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "RightControl", "Return", "Tab"};
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) t.emplace_back(1, c);
        for (int f = 1; f <= 12; ++f) t.push_back("F" + std::to_string(f));
        return t;
    }();
    return table;
}
constexpr std::uint8_t kNamedKey = 255;

bool isKey(Input::Event::Kind k) { return k == Input::Event::Kind::KeyDown || k == Input::Event::Kind::KeyUp; }
bool isTouch(Input::Event::Kind k) {
    using K = Input::Event::Kind;
    return k == K::TouchDown || k == K::TouchMove || k == K::TouchUp;
}

}  // namespace

// Takes a byte at a time through a table built on the first call. Starting from all ones and
// inverting at the end belong to the standard CRC-32; together they make the sum of no bytes 0.
std::uint32_t crc32(const char* data, size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ std::uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- writing ---------------------------------------------------------------------------------------

void ReplayWriter::fixed(std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(char((v >> (8 * k)) & 0xFF));
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void ReplayWriter::varint(std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

void ReplayWriter::f32(float f) {
    // Copying the bit pattern gives back exactly the float that was written, with no rounding
    // through text.
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    fixed(b, 4);
}

void ReplayWriter::text(const std::string& s) {
    varint(s.size());
    out += s;
}

void ReplayWriter::event(const Input::Event& e) {
    u8(std::uint8_t(e.kind));
    if (isKey(e.kind)) {
        const auto& t = keyTable();
        auto it = std::find(t.begin(), t.end(), e.key);
        if (it != t.end()) {
            u8(std::uint8_t(it - t.begin()));
        } else {
            u8(kNamedKey);
            text(e.key.substr(0, kMaxReplayText));
        }
        return;
    }
    // Only touches carry a finger id; the reader asks for it under the same test.
    if (isTouch(e.kind)) sint(e.id);
    f32(e.p.x);
    f32(e.p.y);
}

// --- reading ---------------------------------------------------------------------------------------

std::uint64_t ReplayReader::fixed(int bytes) {
    need(size_t(bytes));
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= std::uint64_t(std::uint8_t(in[at++])) << (8 * k);
    return v;
}

std::uint64_t ReplayReader::varint() {
    std::uint64_t v = 0;
    // Shifts run from 0 to 63, so ten bytes at most. A tenth byte that still announces another is
    // refused.
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b = u8();
        v |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
    throw BadReplay{"a number is too long"};
}

std::uint64_t ReplayReader::varintUpTo(std::uint64_t most, const char* what) {
    std::uint64_t v = varint();
    if (v > most) throw BadReplay{std::string(what) + " is out of range"};
    return v;
}

size_t ReplayReader::count(std::uint64_t most, const char* what) {
    const size_t n = size_t(varintUpTo(most, what));
    if (n > end - at) throw BadReplay{"it ends in the middle"};
    return n;
}

std::int64_t ReplayReader::sint() {
    std::uint64_t v = varint();
    // Undoes the zigzag: an even 4 gives 2, an odd 3 gives 1 ^ -1 = -2.
    return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
}

std::int32_t ReplayReader::int32(const char* what) { return int32In(INT32_MIN, INT32_MAX, what); }

// `low` and `high` must themselves fit 32 bits, or the final cast could change the value.
std::int32_t ReplayReader::int32In(std::int64_t low, std::int64_t high, const char* what) {
    std::int64_t v = sint();
    if (v < low || v > high) throw BadReplay{std::string(what) + " is out of range"};
    return std::int32_t(v);
}

float ReplayReader::f32(float low, float high, const char* what) {
    std::uint32_t b = std::uint32_t(fixed(4));
    float f;
    std::memcpy(&f, &b, 4);
    // The finite test is needed as well as the range: comparisons with NaN are false, so NaN would
    // pass the other two.
    if (!std::isfinite(f) || f < low || f > high) throw BadReplay{std::string(what) + " is out of range"};
    return f;
}

bool ReplayReader::flag(const char* what) {
    std::uint8_t b = u8();
    if (b > 1) throw BadReplay{std::string(what) + " is not a flag"};
    return b == 1;
}

std::string ReplayReader::text(const char* what, bool anyLanguage) {
    size_t n = size_t(varintUpTo(kMaxReplayText, what));
    need(n);
    std::string s = in.substr(at, n);
    at += n;
    // Read as unsigned, so that bytes above 0x7F do not count as negative and fall under the
    // control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || (c > 0x7F && !anyLanguage)) throw BadReplay{std::string(what) + " holds a character that is not printable"};
    return s;
}

Input::Event ReplayReader::event() {
    using K = Input::Event::Kind;
    std::uint8_t kind = u8();
    if (kind > std::uint8_t(K::TouchUp)) throw BadReplay{"an input event is of an unknown kind"};
    Input::Event e{K(kind), {}, vec2(0), 0};
    if (isKey(e.kind)) {
        std::uint8_t code = u8();
        if (code == kNamedKey) {
            e.key = text("a key name");
        } else {
            if (code >= keyTable().size()) throw BadReplay{"a key code is unknown"};
            e.key = keyTable()[code];
        }
        return e;
    }
    if (isTouch(e.kind)) e.id = int32("a finger id");
    e.p.x = f32(-kMaxReplayPoint, kMaxReplayPoint, "a pointer position");
    e.p.y = f32(-kMaxReplayPoint, kMaxReplayPoint, "a pointer position");
    return e;
}

std::optional<std::uint32_t> ReplayReader::optionalFrame(size_t frames) {
    // The stored number is the frame plus one: 5 is frame 4, and `frames` itself, the most
    // allowed, is the last frame.
    std::uint64_t v = varintUpTo(frames, "a frame number");
    if (v == 0) return std::nullopt;
    return std::uint32_t(v - 1);
}

}  // namespace ls
