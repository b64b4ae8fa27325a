// The daily challenge: one endless run a day, the same for everyone. The day is the number of
// whole days since 1970-01-01 UTC; the environment and the world's seed follow from it alone:
//   environment = day mod 4 (highway, snow, desert, city in turn)
//   seed        = splitmix64(day) with its top bit cleared, and 1 where that gives 0
// The board that ranks the runs (board/) uses the same rule to tell a day's run from another's.
#pragma once

#include <cstdint>

struct DailyChallenge {
    /// The day of a moment, in seconds since 1970-01-01 UTC (days before it count down from -1).
    static std::int64_t dayOf(std::int64_t unixSeconds);
    static int environment(std::int64_t day);
    static std::uint64_t seed(std::int64_t day);

    /// The stored key that holds the day of a daily run chosen whose scene has not started yet
    /// (the store is part of what a recording starts with, so a replay chooses the same run).
    static constexpr const char* kChosenKey = "dailyChosen";
    /// The stored keys of the best daily run of the day in "dailyBestDay".
    static constexpr const char* kBestDayKey = "dailyBestDay";
    static constexpr const char* kBestDistanceKey = "dailyBestDistance";
    static constexpr const char* kBestCoinsKey = "dailyBestCoins";
    static constexpr const char* kBestCloseCallsKey = "dailyBestCloseCalls";

    /// The day of the daily run under way or last ridden; 0 while the run is not a daily one.
    static int dailyDay;
    /// Sets the run settings of the daily run of `day` (its environment, endless mode).
    static void choose(int day);
    /// Whether a run (distance, coins, close calls) beats another: farther, then more coins, then
    /// more close calls.
    static bool beats(int distance, int coins, int closeCalls, int otherDistance, int otherCoins, int otherCloseCalls);
};
