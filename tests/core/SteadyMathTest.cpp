// The simulation's own maths: within an ulp of the true value over the ranges a run reaches, the
// C library's answers at the special values, and a few results pinned to the bit, so a change of
// method (which changes every recording) shows here first.
#include "platform/SteadyMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using ls::steady::acos;
using ls::steady::asin;
using ls::steady::atan2;
using ls::steady::cos;
using ls::steady::exp;
using ls::steady::pow;
using ls::steady::sin;
using ls::steady::tan;

// How many floats lie between a and b (0 when equal; NaN only matches NaN).
std::int64_t ulpsApart(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    auto key = [](float f) {
        const std::int32_t i = std::bit_cast<std::int32_t>(f);
        return i < 0 ? std::int64_t(INT32_MIN) - i : std::int64_t(i);
    };
    return std::llabs(key(a) - key(b));
}

// Steps from lo to hi in `n` pieces, plus the floats on either side of each step.
std::vector<float> sweep(float lo, float hi, int n) {
    std::vector<float> v;
    for (int k = 0; k <= n; ++k) {
        const float x = lo + (hi - lo) * float(k) / float(n);
        v.insert(v.end(), {std::nextafter(x, -INFINITY), x, std::nextafter(x, INFINITY)});
    }
    return v;
}

struct Unary {
    const char* name;
    std::function<float(float)> ours;
    std::function<double(double)> truth;  // the C library in double: far finer than a float's ulp
    float lo, hi;
};

TEST(SteadyMath, EachFunctionIsWithinAnUlpOfTheTrueValueOverItsRange) {
    const Unary cases[] = {
        {"sin", sin, [](double x) { return std::sin(x); }, -800000, 800000},
        {"sin near 0", sin, [](double x) { return std::sin(x); }, -7, 7},
        {"cos", cos, [](double x) { return std::cos(x); }, -800000, 800000},
        {"cos near 0", cos, [](double x) { return std::cos(x); }, -7, 7},
        {"tan", tan, [](double x) { return std::tan(x); }, -1.55f, 1.55f},
        {"asin", asin, [](double x) { return std::asin(x); }, -1, 1},
        {"acos", acos, [](double x) { return std::acos(x); }, -1, 1},
        {"exp", exp, [](double x) { return std::exp(x); }, -103, 88},
        {"exp small", exp, [](double x) { return std::exp(x); }, -1, 1},
    };
    for (const Unary& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t worst = 0;
        float at = 0;
        for (float x : sweep(c.lo, c.hi, 40000)) {
            const std::int64_t d = ulpsApart(c.ours(x), float(c.truth(x)));
            if (d > worst) worst = d, at = x;
        }
        EXPECT_LE(worst, 1) << "at " << at;
    }
}

TEST(SteadyMath, TwoArgumentFunctionsAreWithinAnUlpOfTheTrueValue) {
    std::int64_t worstAtan2 = 0, worstPow = 0;
    for (float y : sweep(-50, 50, 300))
        for (float x : sweep(-50, 50, 300)) worstAtan2 = std::max(worstAtan2, ulpsApart(atan2(y, x), float(std::atan2(double(y), double(x)))));
    // The tweens' bases (0..2) and exponents (whole and not), and wider ones.
    for (float x : sweep(0, 2, 400))
        for (float y : {2.0f, 3.0f, -10.0f, 0.5f, 1.5f, -2.25f, 7.0f, 63.0f, -64.0f, 100.0f, -0.1f})
            worstPow = std::max(worstPow, ulpsApart(pow(x, y), float(std::pow(double(x), double(y)))));
    for (float x : sweep(-20, 20, 400))
        for (float y : {2.0f, 3.0f, -3.0f, 11.0f, 0.0f})
            worstPow = std::max(worstPow, ulpsApart(pow(x, y), float(std::pow(double(x), double(y)))));
    for (float y : sweep(-60, 60, 2000)) worstPow = std::max(worstPow, ulpsApart(pow(2.0f, y), float(std::pow(2.0, double(y)))));
    EXPECT_LE(worstAtan2, 1);
    EXPECT_LE(worstPow, 1);
}

// IEEE 754's and C's answers where the argument is special: signed zeros, infinities, NaN.
TEST(SteadyMath, SpecialValuesAnswerAsTheCLibraryDoes) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f, 3.0f, -3.0f, inf, -inf, nan, 1e-40f, -1e30f, 1e30f};
    for (float a : values) {
        SCOPED_TRACE("a = " + std::to_string(a) + (std::signbit(a) ? " (negative)" : ""));
        auto same = [](float ours, float libm) {
            return ulpsApart(ours, libm) <= 1 && (std::isnan(ours) || std::signbit(ours) == std::signbit(libm));
        };
        if (!(std::fabs(a) > 8e5f) || std::isinf(a)) {
            EXPECT_TRUE(same(sin(a), std::sin(a))) << sin(a);
            EXPECT_TRUE(same(cos(a), std::cos(a))) << cos(a);
            EXPECT_TRUE(same(tan(a), std::tan(a))) << tan(a);
        } else {
            // Reduced by an exact fmod against the double nearest 2π: the same everywhere, in
            // range, but not the true value (such an angle holds no whole degree anyway).
            EXPECT_LE(std::fabs(sin(a)), 1.0f);
            EXPECT_LE(std::fabs(cos(a)), 1.0f);
        }
        EXPECT_TRUE(same(asin(a), std::asin(a))) << asin(a);
        EXPECT_TRUE(same(acos(a), std::acos(a))) << acos(a);
        EXPECT_TRUE(same(exp(a), std::exp(a))) << exp(a);
        for (float b : values) {
            SCOPED_TRACE("b = " + std::to_string(b) + (std::signbit(b) ? " (negative)" : ""));
            EXPECT_TRUE(same(atan2(a, b), std::atan2(a, b))) << atan2(a, b);
            EXPECT_TRUE(same(pow(a, b), std::pow(a, b))) << pow(a, b);
        }
    }
}

// The bits of a few results, as every build computes them. A change here changes recordings:
// raise the recording format with it.
TEST(SteadyMath, AFewResultsArePinnedToTheBit) {
    struct Pin {
        const char* what;
        float result;
        std::uint32_t bits;
    };
    const Pin pins[] = {
        {"sin(0.3)", sin(0.3f), 0x3e974e6du},
        {"sin(1234.5)", sin(1234.5f), 0x3e14e299u},
        {"cos(2.5)", cos(2.5f), 0xbf4d17bfu},
        {"tan(0.7)", tan(0.7f), 0x3f57a036u},
        {"asin(0.25)", asin(0.25f), 0x3e815f4eu},
        {"acos(-0.9)", acos(-0.9f), 0x402c323bu},
        {"atan2(1, -3)", atan2(1.0f, -3.0f), 0x4034784bu},
        {"exp(-0.35)", exp(-0.35f), 0x3f346670u},
        {"pow(2, -3.7)", pow(2.0f, -3.7f), 0x3d9d9624u},
        {"pow(0.8, 3)", pow(0.8f, 3.0f), 0x3f03126fu},
    };
    for (const Pin& p : pins) EXPECT_EQ(std::bit_cast<std::uint32_t>(p.result), p.bits) << p.what << " = " << p.result;
}

}  // namespace
