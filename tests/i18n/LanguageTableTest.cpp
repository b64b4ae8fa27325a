// The translation table: its shape, its irregular rows, its repeated texts and the first-match rule.
#include "i18n/LanguageConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Pins down the contents of the translation table and the way a row is found in it. A row has
// three cells: a tag, the Chinese text and the English text, in columns 0, 1 and 2. The tests
// check the shape first, then chosen rows, then the texts that occur more than once, and last the
// lookup, whose answer for a repeated text depends on the order of the rows. Moving or inserting
// rows therefore breaks these tests even when no text changes.
TEST(LanguageTable, HasOneHundredFiftyFiveRowsOfThreeCellsTaggedOnePointZero) {
    ASSERT_EQ(LanguageConfig::languageArray.size(), 155u);
    for (auto& row : LanguageConfig::languageArray) {
        EXPECT_EQ(row[0], "1.0");
        EXPECT_FALSE(row[1].empty());
        EXPECT_FALSE(row[2].empty());
    }
    EXPECT_TRUE(LanguageConfig::arlarr.empty());
}

// Row numbers count from 0. Some rows are listed for their oddities, which must be kept: row 29
// has its two languages swapped, and rows 67 and 88 share a Chinese text but spell the English
// differently.
TEST(LanguageTable, TheTellingRowsHoldTheirTexts) {
    struct Case { int row; const char* chinese; const char* english; };
    const Case cases[] = {
        {0, "树叶伪装", "Leaf camouflage"}, {1, "玩家", "Player"}, {2, "会员", "VIP"}, {3, "军人", "Soldier Man"},
        {4, "女战士", "Soldier Woman"}, {5, "基层士兵", "Basic Soldier"}, {6, "时尚女孩", "Top Girl"},
        {7, "简单", "Easy Room"}, {8, "简单", "Easy Room 2"}, {9, "中等", "Medium Room"}, {10, "困难", "Hard Room"},
        {11, "超级困难", "Super Hard Room"}, {12, "疯狂的", "Insane"}, {13, "城市", "City"}, {14, "战场", "War"},
        {15, "100金币", "100 Gold Coins"}, {16, "2倍", "2x"}, {17, "手枪", "Pistol"}, {25, "暂停", "PAUSE"},
        {26, "灵敏", "Sensibility"}, {27, "击败", "KILLED"}, {28, "升级", "LEVEL UP"}, {29, "BG", "加载"},
        {44, "女战士", "Soldier Woman"}, {53, "女战士", "War Woman"}, {67, "彩虹猎枪", "Rainbolt Shotgun"},
        {88, "彩虹猎枪", "Rainbow Shottgun"}, {131, "冰淇淋……", "Ice Cream..."}, {135, "帽子", "Work Hat"},
        {149, "帽子", "Hat"}, {154, "太阳镜", "Sun Glasses"},
    };
    for (const Case& c : cases) {
        const auto& row = LanguageConfig::languageArray[size_t(c.row)];
        EXPECT_EQ(row[1], c.chinese) << "row " << c.row;
        EXPECT_EQ(row[2], c.english) << "row " << c.row;
    }
}

TEST(LanguageTable, TheNicknamesKeepTwoLatinSpellingsAndOneMismatch) {
    const auto& t = LanguageConfig::languageArray;
    for (int r = 18; r <= 24; ++r) {
        bool latin = true;
        // The bytes are read as unsigned char because a plain char may be signed; bytes of Chinese
        // text would then be negative and pass as below 0x80.
        for (unsigned char ch : t[size_t(r)][2]) latin = latin && ch < 0x80;
        EXPECT_TRUE(latin) << "row " << r << " English: " << t[size_t(r)][2];
        // These two rows hold the same Latin text in both columns, so translating them changes
        // nothing.
        if (r == 19 || r == 21)
            EXPECT_EQ(t[size_t(r)][1], t[size_t(r)][2]) << "row " << r;
        else
            EXPECT_NE(t[size_t(r)][1], t[size_t(r)][2]) << "row " << r;
    }
}

// Every text that appears more than once in a column, with its rows: exactly these and no others,
// since the first row of a repeated text is the one a lookup finds.
std::map<std::string, std::vector<int>> repeated(int column) {
    std::map<std::string, std::vector<int>> rows;
    // Rows are visited in rising order, so each list is sorted and its first entry is the row a
    // lookup gives.
    for (int r = 0; r < int(LanguageConfig::languageArray.size()); ++r)
        rows[LanguageConfig::languageArray[size_t(r)][size_t(column)]].push_back(r);
    // Texts that occur once are dropped, leaving those where the order of rows matters.
    std::erase_if(rows, [](auto& e) { return e.second.size() < 2; });
    return rows;
}

TEST(LanguageTable, RepeatedTextsAreExactlyTheKnownOnes) {
    const std::map<std::string, std::vector<int>> english{
        {"Leaf camouflage", {0, 47}}, {"Soldier Man", {3, 52}}, {"Soldier Woman", {4, 44}},
        {"Basic Soldier", {5, 43}},   {"Top Girl", {6, 49}},    {"Pistol", {17, 39}},
        {"Casual Cloth", {51, 55}},   {"Pan", {91, 132}},       {"None", {108, 117, 139, 152}},
        {"Pirate", {145, 153}},
    };
    // The two lists differ because a text may repeat in one language only. "帽子" stands in rows 135
    // and 149, whose English texts are "Work Hat" and "Hat"; from Chinese, a lookup always finds
    // row 135, so "Hat" is never the answer.
    const std::map<std::string, std::vector<int>> chinese{
        {"简单", {7, 8}},       {"女战士", {4, 44, 53}}, {"彩虹猎枪", {67, 88}}, {"帽子", {135, 149}},
        {"树叶伪装", {0, 47}},  {"军人", {3, 52}},       {"基层士兵", {5, 43}},  {"休闲布", {51, 55}},
        {"平底锅", {91, 132}},  {"无", {108, 117, 139, 152}}, {"海盗", {145, 153}},
    };
    EXPECT_EQ(repeated(2), english);
    EXPECT_EQ(repeated(1), chinese);
}

TEST(LanguageTable, ALookupFindsTheFirstExactWholeTextMatch) {
    struct Case { const char* text; int column; int row; };
    // Text, column and expected row, with -1 for no match. The text has to equal the whole cell:
    // "Easy" does not find "Easy Room", nor does "pause" find "PAUSE". Other columns are not
    // tried, so "PAUSE" in column 1 fails, and column 3, which no row has, gives -1 as well.
    const Case cases[] = {
        {"None", 2, 108},          {"无", 1, 108},     {"简单", 1, 7},      {"帽子", 1, 135},
        {"Pistol", 2, 17},         {"加载", 2, 29},    {"BG", 1, 29},       {"PAUSE", 2, 25},
        {"pause", 2, -1},          {"PAUSE ", 2, -1},  {" PAUSE", 2, -1},   {"暂停 ", 1, -1},
        {"PAUSE", 1, -1},          {"暂停", 2, -1},    {"", 2, -1},         {"Easy", 2, -1},
        {"PAUSE", 0, -1},          {"PAUSE", 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageConfig::findRow(c.text, c.column), c.row) << "\"" << c.text << "\" in column " << c.column;
}

}  // namespace
