// The game's one translation table: rows pairing a Chinese text with an English text. Scene texts
// are looked up in one column and replaced by the same row's cell in the other; the first equal row
// wins, so the order of the rows matters (several texts repeat). Built in the program, never loaded
// or changed.
#pragma once

#include <array>
#include <string>
#include <vector>

class LanguageConfig {
public:
    static constexpr int kRows = 155;
    static constexpr int kColumns = 3;
    /// Column 0 a version tag ("1.0"), 1 the Chinese text, 2 the English text.
    using Row = std::array<std::string, kColumns>;
    static const std::vector<Row> languageArray;
    /// A column for a third language; it has no entries.
    static const std::vector<std::string> arlarr;

    /// The first row whose cell in `column` (1 or 2) equals `text` exactly, or -1.
    static int findRow(const std::string& text, int column);
};
