/*
 * Walks text one UTF-8 character at a time, copying the ones that may be shown and noting whether
 * any were refused. The decoder both validates and measures each character, so the walk moves on
 * by whole characters or, on bad bytes, by one.
 */
#include "platform/net/DisplayName.h"

#include <cstdint>

namespace ls {

namespace {

bool hidden(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// The length of the UTF-8 character at `k` and its code point; 0 when the bytes there are not one
// (a stray byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
size_t decode(const std::string& s, size_t k, std::uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[k]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so three bytes.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || k + length > s.size()) return 0;
    cp = length == 1 ? c : c & (0x7F >> length);
    for (size_t j = 1; j < length; ++j) {
        const auto next = static_cast<unsigned char>(s[k + j]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 2, 130, 8364, which is U+20AC.
        cp = cp << 6 | (next & 0x3F);
    }
    // Smallest code point allowed for each length; C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string visibleName(const std::string& text, size_t most, bool* dropped) {
    std::string out;
    bool left = false;
    size_t characters = 0;
    for (size_t k = 0; k < text.size();) {
        std::uint32_t cp = 0;
        const size_t length = decode(text, k, cp);
        if (length == 0 || hidden(cp)) {
            left = true;
            // After a bad byte, decoding tries again at the very next one.
            k += length ? length : 1;
            continue;
        }
        // The walk goes on past the limit, so `dropped` speaks for the whole text.
        if (characters < most) {
            out.append(text, k, length);
            ++characters;
        }
        k += length;
    }
    while (!out.empty() && out.front() == ' ') out.erase(0, 1);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (dropped) *dropped = left;
    return out;
}

size_t characterCount(const std::string& text) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx, so counting the others counts characters.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace ls
