// The world's seedable random source. Integer and float draws include both bounds; all uniform.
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
        return std::uniform_int_distribution<int>(lo, hi)(gen_);
    }
    /// A float from lo to hi, both included.
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * value();
    }
    /// A float from 0 to 1, both included.
    float value() { return float(gen_() & 0xFFFFFF) / float(0xFFFFFF); }

private:
    std::mt19937_64 gen_;
};

}  // namespace ls
