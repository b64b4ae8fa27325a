/*
 * Turns a day number into that day's run and ranks two runs; apart from choose, the functions are
 * plain arithmetic on their arguments.
 */
#include "core/DailyChallenge.h"

#include "core/RunSettings.h"

int DailyChallenge::dailyDay = 0;

std::int64_t DailyChallenge::dayOf(std::int64_t unixSeconds) {
    constexpr std::int64_t kDay = 86400;
    // Division truncates towards zero, so negative times are rounded down by hand: -1 gives
    // -(86400 / 86400) = -1, not day 0.
    return unixSeconds >= 0 ? unixSeconds / kDay : -((-unixSeconds + kDay - 1) / kDay);
}

int DailyChallenge::environment(std::int64_t day) {
    // The remainder can be negative: day -1 gives -1, then 3.
    const std::int64_t m = day % kEnvironmentCount;
    return int(m < 0 ? m + kEnvironmentCount : m);
}

std::uint64_t DailyChallenge::seed(std::int64_t day) {
    // splitmix64's finaliser: neighbouring days get unrelated seeds.
    std::uint64_t z = std::uint64_t(day) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = (z ^ (z >> 31)) & 0x7FFFFFFFFFFFFFFFull;
    return z == 0 ? 1 : z;
}

void DailyChallenge::choose(int d) {
    // The environment goes first: it resets the key to which the mode adds its letter.
    RunSettings::chooseEnvironment(environment(d));
    RunSettings::chooseMode(kEndlessMode);
}

bool DailyChallenge::beats(int distance, int coins, int closeCalls, int otherDistance, int otherCoins, int otherCloseCalls) {
    if (distance != otherDistance) return distance > otherDistance;
    if (coins != otherCoins) return coins > otherCoins;
    return closeCalls > otherCloseCalls;
}
