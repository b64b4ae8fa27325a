// Players' display names as a leaderboard shows them: valid UTF-8 without the characters that
// control a terminal or turn text round or hide it.
#pragma once

#include <cstddef>
#include <string>

namespace ls {

/// The visible characters of `text`, at most `most` of them, blanks at the ends trimmed. `dropped`
/// (when given) tells whether anything other than those blanks and the characters past `most`
/// was left out: invalid UTF-8, control characters (C0, DEL, C1), the bidirectional and
/// zero-width marks.
std::string visibleName(const std::string& text, size_t most, bool* dropped = nullptr);

/// The characters in `text` (valid UTF-8 is assumed).
size_t characterCount(const std::string& text);

}  // namespace ls
