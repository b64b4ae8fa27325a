// The world's random source draws the same numbers from a seed in every build: these are the
// numbers, so a change of method (or a library sneaking back in) shows here first.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

struct Pinned {
    std::uint64_t seed;
    std::array<int, 8> digits;    // range(0, 9)
    std::array<int, 4> lanes;     // range(-13, 7)
    std::array<int, 2> whole;     // range(INT_MIN, INT_MAX)
    std::array<float, 3> floats;  // range(-2.5f, 4.0f)
};

// seed 8 over 0–9 once gave "4 9 8 8 2 6 3 4" with one standard library and "9 8 6 2 2 9 3 9"
// with another; now it is the first everywhere.
const Pinned kPinned[] = {
    {1, {1, 1, 4, 0, 3, 9, 4, 0}, {-2, 0, -12, -2}, {1244045736, -1195574267}, {-2.16953897f, 0.199499369f, 1.24420047f}},
    {8, {4, 9, 8, 8, 2, 6, 3, 4}, {4, -1, -2, 6}, {1687913378, -304953600}, {-1.572299f, 1.4555769f, 1.94812155f}},
    {11, {1, 7, 3, 6, 0, 2, 8, 6}, {-2, 5, -8, -11}, {1653111449, -453769942}, {3.39891338f, -0.297427893f, -0.677299976f}},
    {UINT64_MAX, {0, 7, 0, 5, 9, 5, 2, 3}, {-13, -7, 5, 2}, {-1559143877, 1513548984}, {0.349807262f, 1.32197237f, -2.2696898f}},
};

TEST(RandomDraws, FirstDrawsOfAFewSeedsArePinned) {
    for (const Pinned& p : kPinned) {
        SCOPED_TRACE("seed " + std::to_string(p.seed));
        ls::Random r(p.seed);
        for (int d : p.digits) EXPECT_EQ(r.range(0, 9), d);
        for (int d : p.lanes) EXPECT_EQ(r.range(-13, 7), d);
        for (int d : p.whole) EXPECT_EQ(r.range(INT_MIN, INT_MAX), d);
        for (float f : p.floats) EXPECT_EQ(r.range(-2.5f, 4.0f), f);  // exactly: the same bits everywhere
    }
}

TEST(RandomDraws, RawSequenceIsTheStandardGenerator) {
    // The standard fixes mt19937_64's 10000th number from the default seed 5489.
    ls::Random r(5489);
    std::uint64_t x = 0;
    for (int k = 0; k < 10000; ++k) x = r.raw();
    EXPECT_EQ(x, 9981545732273789042ull);
}

TEST(RandomDraws, ReseedingStartsTheSequenceAgain) {
    ls::Random a(42), b(7);
    std::vector<int> first, again;
    for (int k = 0; k < 16; ++k) first.push_back(a.range(-1000, 1000));
    b.seed(42);
    for (int k = 0; k < 16; ++k) again.push_back(b.range(-1000, 1000));
    EXPECT_EQ(first, again);
}

TEST(RandomDraws, EveryValueOfASpanIsAboutEquallyLikely) {
    // Spans that do not divide 2³² are where a plain multiply-and-shift would lean; each
    // value must come within a few per cent of its share.
    for (int hi : {2, 6, 32, 1000}) {
        SCOPED_TRACE("0.." + std::to_string(hi));
        ls::Random r(3);
        std::vector<int> seen(size_t(hi + 1), 0);
        const int draws = 2000 * (hi + 1);
        for (int k = 0; k < draws; ++k) ++seen[size_t(r.range(0, hi))];
        for (int n : seen) {
            EXPECT_GT(n, 1800);
            EXPECT_LT(n, 2200);
        }
    }
}

TEST(RandomDraws, DegenerateRangesGiveTheLowBound) {
    ls::Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -5), 5);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.range(2.5f, -1.0f), 2.5f);
    for (int k = 0; k < 1000; ++k) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
