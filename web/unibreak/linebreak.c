/* The page's line breaker, with libunibreak's interface (the desktop links libunibreak itself; its
 * Debian source cannot be fetched here). It knows the breaks the game's texts need: after spaces
 * and hyphens, between Chinese, Japanese and Korean characters, with the Chinese rules (closing
 * punctuation never begins a line, opening brackets and quotes never end one), mandatory breaks
 * at line feeds, and the mandatory break at the end of the text. */
#include <linebreak.h>

#include <stddef.h>

const int linebreak_version = LINEBREAK_VERSION;

void init_linebreak(void) {}

static int isWide(utf32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

static int isClosing(utf32_t c) {
    static const utf32_t closing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1B, 0xFF1A, 0xFF09, 0x300D,
                                      0x300F, 0x3011, 0x300B, 0x3009, 0x201D, 0x2019, 0x2026, 0x30FC, 0xFF5E, ')',
                                      ']', '}', ',', '.', '!', '?', ';', ':', '%'};
    for (size_t k = 0; k < sizeof closing / sizeof closing[0]; ++k)
        if (closing[k] == c) return 1;
    return 0;
}

static int isOpening(utf32_t c) {
    static const utf32_t opening[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x300A, 0x3008, 0x201C, 0x2018, '(', '[', '{'};
    for (size_t k = 0; k < sizeof opening / sizeof opening[0]; ++k)
        if (opening[k] == c) return 1;
    return 0;
}

static int isSpace(utf32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

int is_line_breakable(utf32_t a, utf32_t b, const char* lang) {
    (void)lang;
    if (a == '\n' || a == '\r' || a == 0x2028 || a == 0x2029) return LINEBREAK_MUSTBREAK;
    if (isSpace(b) || isClosing(b) || isOpening(a)) return LINEBREAK_NOBREAK;
    if (isSpace(a)) return LINEBREAK_ALLOWBREAK;
    if (a == '-' && b != '-' && !(b >= '0' && b <= '9')) return LINEBREAK_ALLOWBREAK;
    if (isWide(a) || isWide(b) || isClosing(a) || isOpening(b))
        return (isWide(a) || isWide(b)) ? LINEBREAK_ALLOWBREAK : LINEBREAK_NOBREAK;
    return LINEBREAK_NOBREAK;
}

void set_linebreaks_utf32(const utf32_t* s, size_t len, const char* lang, char* brks) {
    if (len == 0) return;
    for (size_t k = 0; k + 1 < len; ++k) {
        /* "\r\n" breaks once, after the line feed. */
        if (s[k] == '\r' && s[k + 1] == '\n')
            brks[k] = LINEBREAK_NOBREAK;
        else
            brks[k] = (char)is_line_breakable(s[k], s[k + 1], lang);
    }
    brks[len - 1] = LINEBREAK_MUSTBREAK;
}
