// The texts the game composes while it runs (goals, results, toasts, units) in the player's
// language. The Chinese forms are the game's own wording, letter for letter; the English forms say
// the same as a native speaker would. Numbers and names go in through placeholders {0}, {1}, …, so
// each language keeps its own word order.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum class Say {
    LevelGoal,          // {0} coins
    EndlessGoal,        // {0} coins, {1} close calls
    // The panel after an endless goal, naming the next one ({0} coins, {1} close calls). Each
    // environment words it its own way in Chinese.
    EndlessNextGoalHighway,
    EndlessNextGoalSnow,
    EndlessNextGoalDesert,
    EndlessNextGoalCity,
    CombatResults,      // {0} helicopters, {1} vehicles
    Metres,             // {0} metres
    GameOver,
    RewardLowersTarget,  // {0} coins off the target
    NoReplayKept,
    // The ghost's line under the distance ({0}: the distance in the display's unit).
    GhostEven,
    GhostAhead,
    GhostBehind,
    // The replay viewer's bar and its notices.
    ReplayKeys,
    ReplayTitle,
    ReplayCrash,
    ReplayBack,
    ReplaySkipping,
    ReplayCrashAhead,
    ReplayNoCrash,
    ReplayViewLine,     // {0}: the view ("view 2" or the run's own), {1}: the fast-forward note or nothing
    ReplayView,         // {0}: the view's number
    ReplayOwnView,
    ReplayFast,         // {0}: how many times faster
    NoBrowser,          // a page could not be opened
    // What a garage button with nothing more to do tells the player.
    NoFreeCoinsNow,
    OnlyDaySunny,
    BikePagingHelp,
    PurchasesSaved,
    SettingsNotSaved,   // {0}: why
    ShortOfCoins,       // {0}: the price
    Purchased,
    WatchWholeVideo,
    RewardReceived,
    NoAdsNow,
    VideoNotFinished,
    GameName,           // the window's title
    DailyRank,          // {0} the daily run's rank on the leaderboard, {1} of how many players
    LevelLocked,        // {0}: the level that unlocks level {1}
    // The wait before a level: its goal ({0} level, {1} coins, {2} seconds) and a tip.
    LoadingGoalTimed,
    LoadingGoalFuel,
    TipSteerTilt,
    TipSteerButtons,
    TipSteerKeys,
    TipCloseCalls,
    Count
};

/// One text in both languages.
struct SayForms {
    Say what;
    const char* zh;
    const char* en;
};

/// Every composed text, in the order of Say.
std::span<const SayForms> sayTable();

/// Whether the player reads Chinese: the language the host reported when the game started, or the
/// one the player chose since (the language manager keeps it; asking the host again would add to
/// what a recording hears). Without a language manager, Chinese, as the scenes are written.
bool playerReadsChinese();

/// The text in the player's language, each {n} replaced by args[n].
std::string say(Say what, std::initializer_list<std::string_view> args = {});
/// The same in a given language.
std::string say(Say what, bool chinese, std::initializer_list<std::string_view> args = {});
