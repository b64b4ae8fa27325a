// The world's seedable random source. Integer and float draws include both bounds; all uniform.
//
// Every build draws the same numbers from the same seed, whatever its compiler and standard
// library (a recording, a ghost or a seeded scenario made on the desktop plays the same in the
// web and Android builds, which use libc++). The raw sequence is mt19937_64's, which the C++
// standard defines to the bit, seeding included; the standard's distributions are not used,
// because how they turn raw numbers into a range is left to each library. Instead:
// - an integer from a span of n values takes the high 32 bits x of one raw draw and keeps the high
//   half of the 64-bit product x·n (Lemire's multiply-and-shift); the few products whose low half
//   falls below 2³² mod n are drawn again, so every value is exactly as likely;
// - a float takes the low 24 bits of one raw draw over 2²⁴ − 1, exactly representable and so the
//   same everywhere; a float range is lo + (hi − lo) × that, each step rounded alone (the build
//   keeps the compiler from fusing the multiply and the add).
// Changing either method changes every seeded run: the recording format's number goes up with it.
#pragma once

#include <cstdint>
#include <random>

namespace ls {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    /// An integer from lo to hi, both included (hi < lo gives lo).
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;  // 2 .. 2³²
        return int(std::int64_t(lo) + std::int64_t(below(span)));
    }
    /// A float from lo to hi, both included.
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * value();
    }
    /// A float from 0 to 1, both included.
    float value() { return float(gen_() & 0xFFFFFF) / float(0xFFFFFF); }
    /// The next raw 64-bit number of the sequence.
    std::uint64_t raw() { return gen_(); }

private:
    // A whole number from 0 to span − 1, for a span from 1 to 2³².
    std::uint64_t below(std::uint64_t span) {
        if (span > 0xFFFFFFFFu) return gen_() >> 32;
        const std::uint32_t n = std::uint32_t(span);
        std::uint64_t m = (gen_() >> 32) * n;
        if (std::uint32_t(m) < n) {
            const std::uint32_t threshold = std::uint32_t(-n) % n;  // 2³² mod n
            while (std::uint32_t(m) < threshold) m = (gen_() >> 32) * n;
        }
        return m >> 32;
    }

    std::mt19937_64 gen_;
};

}  // namespace ls
