// The texts the game composes: both languages for each, the same values in each, filled in order.
#include "i18n/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Needs no decoding: UTF-8 continuation bytes are 80 to BF, so in valid text a byte in this range
// can only lead a character. A fullwidth comma leads with EF and does not count.
bool hasChinese(const std::string& s) {
    // U+3000 to U+9FFF (Chinese punctuation, kana, the unified ideographs): three bytes led by E3 to E9.
    for (size_t k = 0; k + 2 < s.size(); ++k) {
        // Where char is signed, byte E6 would read as -26 and fail the comparison.
        const auto b = static_cast<unsigned char>(s[k]);
        if (b >= 0xE3 && b <= 0xE9) return true;
    }
    return false;
}

// A multiset ignores order but keeps repeats: "{1} {0}" equals "{0} {1}", while "{0} {0}" differs
// from "{0}".
std::multiset<std::string> placeholders(const std::string& s) {
    std::multiset<std::string> out;
    // Adding on the left keeps short texts out of the loop; size() - 2 would wrap round for an
    // empty string.
    for (size_t k = 0; k + 2 < s.size(); ++k)
        if (s[k] == '{' && s[k + 2] == '}') out.insert(s.substr(k, 3));
    return out;
}

}  // namespace

TEST(ComposedText, EveryTextHasBothFormsWithTheSameValues) {
    for (const SayForms& f : sayTable()) {
        const std::string zh = f.zh, en = f.en;
        // Names the failing pair, as one loop covers the whole table.
        SCOPED_TRACE(zh + " / " + en);
        EXPECT_TRUE(hasChinese(zh)) << "the Chinese form reads Chinese";
        EXPECT_FALSE(hasChinese(en)) << "the English form has no Chinese in it";
        EXPECT_EQ(placeholders(zh), placeholders(en)) << "both forms take the same values";
    }
}

TEST(ComposedText, ValuesGoWhereEachLanguagePutsThem) {
    EXPECT_EQ(say(Say::LevelGoal, true, {"30"}), "收集 30 完成此关卡所需的硬币");
    EXPECT_EQ(say(Say::LevelGoal, false, {"30"}), "Collect 30 coins to complete this level");
    EXPECT_EQ(say(Say::EndlessGoal, false, {"100", "5"}), "Collect 100 coins and 5 close calls");
    EXPECT_EQ(say(Say::CombatResults, true, {"2", "7"}), "击落直升机 2    击毁车辆 7");
    EXPECT_EQ(say(Say::Metres, false, {"1200"}), "1200 m");
    EXPECT_EQ(say(Say::ShortOfCoins, true, {"2000"}), "金币不足,该物品需要2000金币...");
    EXPECT_EQ(say(Say::GameOver, false, {"unused"}), "Game over :(") << "values a text does not take are dropped";
    EXPECT_EQ(say(Say::Metres, false), " m") << "a value not given is empty";
}
