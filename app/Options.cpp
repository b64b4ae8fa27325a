/*
 * Turns the command line into an Options value and builds the help text. ArgReader walks the
 * arguments, a table maps each option name to a small reader that checks and stores its value, and
 * a last pass refuses combinations that contradict each other. The first problem ends the parse
 * with its message in the caller's error string, and options read before it stay set, so the
 * result is meant for use only after success. The combination pass has to come last because
 * options may be given in any order.
 */
#include "Options.h"

#include "core/RunSettings.h"
#include "platform/World.h"
#include "platform/host/HostBridge.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

namespace ls {

GraphicsMode Options::graphicsMode() const {
    // --headless says "no window"; --offscreen adds drawing into an offscreen surface, so the two
    // together (as CI and screenshot scripts write them) draw offscreen.
    if (offscreen) return GraphicsMode::Offscreen;
    if (headless) return GraphicsMode::Headless;
    return GraphicsMode::Window;
}

namespace {

// "0 highway, 1 snow, 2 desert, 3 city" and "timed, fuel or endless", from the run tables.
std::string environmentList() {
    std::string s;
    for (int e = 0; e < kEnvironmentCount; ++e) s += (e ? ", " : "") + std::to_string(e) + " " + kEnvironments[size_t(e)].word;
    return s;
}

std::string modeList() {
    std::string s;
    // The first entry gets no separator, the last gets " or " and those between get a comma.
    // Testing for the first entry before the last keeps a table of one name free of a stray " or
    // ".
    for (int m = 0; m < kModeCount; ++m) s += std::string(m == 0 ? "" : m + 1 == kModeCount ? " or " : ", ") + kModes[size_t(m)].name;
    return s;
}

}  // namespace

std::string helpText() {
    // The raw string is broken in three places to splice in names from the run tables. A raw
    // string ends at the first bracket followed by a quote, so that pair must not appear in the
    // text. Limits and other defaults are written out by hand and have to be changed here when
    // their constants change.
    return R"(usage: lanesplitter [options]

With no options the game opens in a window at the first scene of the build list.

Running
  --headless            no window and no drawing; silent audio with real timing
  --offscreen           draw into an offscreen surface (screenshots without a display); also
                        with --headless
  --scene NAME|INDEX    open this scene (a name or build index from assets/scenes/build.json)
  --seed N              seed of the world's random source (default 1)
  --size WxH            the window or offscreen surface in pixels (default 1280x720), e.g.
                        960x720 for 4:3 or 1560x720 for 19.5:9
  --frame-time S        fixed frame time in seconds; a window otherwise holds 60 frames a second
                        with a steady frame time of 1/60 s while the machine keeps up
  --frames N            stop after N frames
  --seconds S           stop after S seconds of frames
                        (headless and offscreen runs without --frames, --seconds or a scenario
                        stop after 10 s)
  --autoplay            a bot rides the bike (quick play when no scene is named); a run without a
                        window prints its summary at the end
  --random-input        with --autoplay: also press random keys, tap anywhere and jolt the tilt
                        (soak runs)
  --record FILE         record the run (also with --autoplay) into FILE; the state it ends in
                        is printed as a hash
  --replay FILE         play a recording back instead of taking input, headless or in a window,
                        and say whether it ends in the recorded state (exit 1 unless it reaches
                        its recorded end in that state; the first frame that differs is named);
                        in a window: 1-4 camera views, F fast-forward, C skip to the crash,
                        Escape stop
  --replays-dir DIR     keep the last and the best run of each environment and mode here
                        (default for play in a window: $XDG_DATA_HOME/lanesplitter/replays;
                        unattended runs keep none unless this is given)
  --log LEVEL           print log lines from this level up: debug, info, warning (default)

Quick play (straight into a run)
  --env E               environment: )" + environmentList() + R"( (default 0)
  --mode M              )" + modeList() + R"( (default )" + kModes[kTimedMode].name + R"()
  --level N             level number, from 1 (default 1; endless runs ignore it unless given)
  --daily today|DAY     the daily challenge: today's, or that of a day (days since 1970-01-01
                        UTC); its environment and seed follow from the day

Testing
  --scenario FILE       run a scenario script (scripted input and checks, JSON); exit code 1
                        when a check fails
  --screenshot FILE     write the last frame as a PNG (needs --offscreen or a window); a
                        scenario can also take screenshots at its own steps
  --dump PATH...        print these values at the end as one JSON object, e.g.
                        store:coins scene.name GameController:GamePlayController.target
  --validate            load every scene and prefab of the build list, print every problem,
                        exit 2 if there is any

Settings
  --settings-db PATH    the saved-progress database (default: $XDG_DATA_HOME/lanesplitter/
                        settings.db); scenarios, --autoplay and runs without a window use a
                        fresh in-memory store unless this is given. One game process at a time
                        uses a database
  --config FILE         settings overriding assets/config/settings.json and
                        $XDG_CONFIG_HOME/lanesplitter/settings.json
  --help                this text
  --version             the version, the commit it was built from and the data folder in use

Every option with a value also takes it as --option=VALUE.

Exit codes: 0 success, 1 a failed scenario check, 2 bad arguments or bad data.
)";
}

namespace {

// Strict numbers: the whole text, no leading blanks or plus sign, nothing out of range, no nan or inf.
bool toInt(const std::string& s, long long& out) {
    // strtoll itself would skip leading blanks and take a plus sign, so the first character is
    // checked beforehand. A lone "-" is refused here; "-x" gets through but converts nothing,
    // which leaves `end` at the start and fails the last test.
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || (s[0] == '-' && s.size() > 1))) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // would make a good number look bad.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool toDouble(const std::string& s, double& out) {
    // The first character keeps out "nan", "inf", blanks and a plus sign. "-inf" passes this test
    // and is caught by isfinite below, while a lone "-" or "." converts nothing and fails the end
    // test.
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '.')) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// The options that take no value.
bool isFlag(const std::string& a) {
    // This list has to match the table's rows that read no value. A flag missing here would accept
    // "--flag=x" and silently drop the x. "-h" needs no entry because take() splits only names
    // that start with two dashes.
    for (const char* flag : {"--help", "--version", "--headless", "--offscreen", "--validate", "--autoplay", "--random-input"})
        if (a == flag) return true;
    return false;
}

// Walks the arguments one option at a time: "--seed=5" is "--seed 5", and the value after "=" may
// begin with dashes.
class ArgReader {
public:
    // Both arguments are kept as references, so the list and the error string must outlive the
    // reader.
    ArgReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}
    bool done() const { return k_ >= args_.size(); }
    /// The next option's name, its "=value" kept for value(); false when a flag was given a value.
    bool take(std::string& name) {
        // There is no bounds check here, so done() has to be asked before each call.
        name = args_[k_++];
        // Without this, the "=value" of the option before would be handed to this one.
        given_.reset();
        // The split is at the first "=", so "--dump=a=b" gives the name "--dump" and the value
        // "a=b". The value is copied out before the name is cut short, as the cut removes it.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            given_ = name.substr(eq + 1);
            name.resize(eq);
            if (isFlag(name)) return fail(name + " takes no value");
        }
        name_ = name;
        return true;
    }
    /// The option's value: after its "=", or the next argument unless that is an option.
    bool value(std::string& out) {
        // An empty value after "=" is an error and does not fall back to the next argument:
        // "--seed= 5" is refused rather than read as 5.
        if (given_) {
            if (given_->empty()) return fail(name_ + " needs a value");
            out = *given_;
            return true;
        }
        // Two dashes mark the next option, one dash does not. "--frames -5" therefore reads "-5"
        // and is refused by the range check with its own message, and the argument is consumed
        // only when it is taken as the value.
        if (k_ >= args_.size() || args_[k_].rfind("--", 0) == 0) return fail(name_ + " needs a value");
        out = args_[k_++];
        return true;
    }
    /// Every value up to the next option (--dump takes several).
    void values(std::vector<std::string>& out) {
        // A value after "=" comes first and the plain arguments follow it, so "--dump=a b c" gives
        // a, b and c. Finding none is not an error here; the caller decides that.
        if (given_ && !given_->empty()) out.push_back(*given_);
        while (k_ < args_.size() && args_[k_].rfind("--", 0) != 0) out.push_back(args_[k_++]);
    }
    // The result is false in all cases, so a reader can set the message and refuse in one return
    // statement.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

private:
    const std::vector<std::string>& args_;
    std::string& error_;
    size_t k_ = 0;
    std::string name_;
    std::optional<std::string> given_;
};

// A whole number / seconds within [low, high]; otherwise `message` followed by what was given.
bool intIn(ArgReader& r, long long low, long long high, long long& n, const std::string& message) {
    std::string v;
    if (!r.value(v)) return false;
    // `n` may already hold the refused number when this fails, so callers copy it into the options
    // only after a true result. Both bounds are allowed values.
    if (!toInt(v, n) || n < low || n > high) return r.fail(message + v);
    return true;
}

bool secondsIn(ArgReader& r, double low, double high, double& d, const std::string& message) {
    std::string v;
    if (!r.value(v)) return false;
    if (!toDouble(v, d) || d < low || d > high) return r.fail(message + v);
    return true;
}

// One row of the table. The reader is a plain function pointer, so its lambda cannot capture
// anything and works through its two parameters. It returns true to go on; before returning false
// it must have set the message, directly or through value().
struct OptionRule {
    const char* name;
    bool (*read)(ArgReader& r, Options& o);
};

// As an upper bound this refuses nothing more: toInt has already turned away numbers that do not
// fit a long long.
constexpr long long kAnyCount = std::numeric_limits<long long>::max();

// Every option: what it sets, and what it refuses with which message.
const OptionRule kOptionRules[] = {
    {"--help", [](ArgReader&, Options& o) { return o.help = true; }},
    {"-h", [](ArgReader&, Options& o) { return o.help = true; }},
    {"--version", [](ArgReader&, Options& o) { return o.version = true; }},
    {"--headless", [](ArgReader&, Options& o) { return o.headless = true; }},
    {"--offscreen", [](ArgReader&, Options& o) { return o.offscreen = true; }},
    {"--validate", [](ArgReader&, Options& o) { return o.validate = true; }},
    {"--autoplay", [](ArgReader&, Options& o) { return o.autoplay = true; }},
    {"--random-input", [](ArgReader&, Options& o) { return o.randomInput = true; }},
    {"--record", [](ArgReader& r, Options& o) { return r.value(o.record); }},
    {"--replay", [](ArgReader& r, Options& o) { return r.value(o.replay); }},
    {"--replays-dir",
     [](ArgReader& r, Options& o) {
         std::string v;
         if (!r.value(v)) return false;
         o.replaysDir = v;
         return true;
     }},
    {"--scene",
     [](ArgReader& r, Options& o) {
         std::string v;
         long long n = 0;
         if (!r.value(v)) return false;
         // Digits alone mean a build index and are checked against the limit; other text passes as
         // a scene name, so "12" is an index while "12a" and "-1" are names. An empty argument has
         // no non-digit either, so it lands in toInt and is refused. The text itself is stored in
         // both cases.
         if (v.find_first_not_of("0123456789") == std::string::npos && (!toInt(v, n) || n > kMaxSceneIndex))
             return r.fail("--scene takes a scene name or a build index from 0 to 9999, got " + v);
         o.scene = v;
         return true;
     }},
    {"--daily",
     [](ArgReader& r, Options& o) {
         std::string v;
         long long n = 0;
         if (!r.value(v)) return false;
         // "today" becomes a day number at this point, so the rest of the program sees a fixed day
         // even if midnight passes during the run. A given day is range-checked before it is
         // narrowed to int.
         if (v == "today") o.daily = HostBridge::utcDayNow();
         else if (!toInt(v, n) || n < 1 || n > kMaxDailyDay) return r.fail("--daily takes today or a day from 1 to 1000000, got " + v);
         else o.daily = int(n);
         return true;
     }},
    {"--seed",
     [](ArgReader& r, Options& o) {
         long long n = 0;
         // The lower bound of 0 keeps a negative number from wrapping to a huge seed in the
         // unsigned cast below.
         if (!intIn(r, 0, kAnyCount, n, "--seed needs a whole number, got ")) return false;
         o.seed = std::uint64_t(n);
         return true;
     }},
    {"--size",
     [](ArgReader& r, Options& o) {
         std::string v;
         if (!r.value(v)) return false;
         // The split is at the first "x": "1280x720" gives 1280 and 720, while "1280x720x2" leaves
         // "720x2", which toInt refuses. The test for a missing "x" must stay first in the
         // condition, because the substrings rely on a real position.
         const size_t x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 1 || h < 1 ||
             w > kMaxScreenSide || h > kMaxScreenSide)
             return r.fail("--size takes WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxScreenSide) + ", got " + v);
         o.width = int(w);
         o.height = int(h);
         return true;
     }},
    {"--frame-time",
     [](ArgReader& r, Options& o) {
         double d = 0;
         // The lower bound has to stay above zero, since the main loop divides a length in seconds
         // by this time to get its number of frames.
         if (!secondsIn(r, kMinFrameTime, 1, d, "--frame-time needs seconds from 0.0001 to 1, got ")) return false;
         o.frameTime = float(d);
         return true;
     }},
    {"--frames",
     [](ArgReader& r, Options& o) {
         long long n = 0;
         // Zero is allowed and differs from leaving the option out: the main loop then runs no
         // frame at all, instead of falling back to another limit.
         if (!intIn(r, 0, kAnyCount, n, "--frames needs a whole number, got ")) return false;
         o.frames = n;
         return true;
     }},
    {"--seconds",
     [](ArgReader& r, Options& o) {
         double d = 0;
         // Zero seconds is allowed too. With the limits the messages name, the longest run at the
         // shortest frame time is 1000000 / 0.0001, or 10 to the power of 10 frames, which is why
         // the main loop counts in long long.
         if (!secondsIn(r, 0, kMaxSeconds, d, "--seconds needs seconds from 0 to 1000000, got ")) return false;
         o.seconds = d;
         return true;
     }},
    {"--screenshot", [](ArgReader& r, Options& o) { return r.value(o.screenshot); }},
    {"--scenario", [](ArgReader& r, Options& o) { return r.value(o.scenario); }},
    {"--dump",
     [](ArgReader& r, Options& o) {
         // Values are appended, so several --dump options add up, unlike the options that replace
         // what was set before.
         r.values(o.dump);
         return !o.dump.empty() || r.fail("--dump needs at least one path");
     }},
    {"--settings-db",
     [](ArgReader& r, Options& o) {
         std::string v;
         if (!r.value(v)) return false;
         o.settingsDb = v;
         return true;
     }},
    {"--config", [](ArgReader& r, Options& o) { return r.value(o.config); }},
    {"--log",
     [](ArgReader& r, Options& o) {
         std::string v;
         if (!r.value(v)) return false;
         if (v == "debug") o.logLevel = LogLevel::Debug;
         else if (v == "info") o.logLevel = LogLevel::Info;
         else if (v == "warning") o.logLevel = LogLevel::Warning;
         else return r.fail("--log takes debug, info or warning, got " + v);
         return true;
     }},
    {"--env",
     [](ArgReader& r, Options& o) {
         long long n = 0;
         // The bound and the message both follow the table's size: four environments give 0 to 3.
         if (!intIn(r, 0, kEnvironmentCount - 1, n, "--env takes 0 to " + std::to_string(kEnvironmentCount - 1) + ", got "))
             return false;
         o.env = int(n);
         return true;
     }},
    {"--mode",
     [](ArgReader& r, Options& o) {
         std::string v;
         if (!r.value(v)) return false;
         // The position of the matching name in the table becomes the mode. An unknown name leaves
         // this empty, and the message then lists the names from the same table, so a new mode
         // needs no change here.
         std::optional<int> mode;
         for (int m = 0; m < kModeCount; ++m)
             if (v == kModes[size_t(m)].name) mode = m;
         o.mode = mode;
         return mode || r.fail("--mode takes " + modeList() + ", got " + v);
     }},
    {"--level",
     [](ArgReader& r, Options& o) {
         long long n = 0;
         if (!intIn(r, 1, kMaxLevel, n, "--level takes a level number from 1 to 9999, got ")) return false;
         o.level = int(n);
         return true;
     }},
};

// The options that exclude or need one another.
bool optionsAgree(const Options& o, std::string& error) {
    auto fail = [&](const char* message) {
        error = message;
        return false;
    };
    // --headless together with --offscreen passes, because graphicsMode() lets offscreen win and
    // there is a surface to save.
    if (o.headless && !o.offscreen && !o.screenshot.empty()) return fail("--screenshot needs --offscreen or a window, not --headless");
    if (o.quickPlay() && o.scene) return fail("--scene and quick play (--env, --mode, --level) exclude each other");
    // Both set the same frame limit, and the main loop looks at --frames first, so the seconds
    // would be ignored without a word.
    if (o.frames && o.seconds) return fail("give --frames or --seconds, not both");
    if (o.daily && (o.quickPlay() || o.scene || o.seed || !o.scenario.empty() || !o.replay.empty()))
        return fail("--daily chooses the run and its seed: it takes no --env, --mode, --level, --scene, --seed, --scenario or --replay");
    // Testing the width is enough to notice --size, which sets width and height together and
    // accepts nothing below 1.
    if (!o.replay.empty() && (o.autoplay || !o.scenario.empty() || o.quickPlay() || o.scene || o.seed || o.width))
        return fail("--replay plays a recording as it was: it takes no --autoplay, --scenario, --scene, --seed, --size or quick play");
    if (!o.record.empty() && !o.scenario.empty()) return fail("--record takes input from a player or the bot, not a --scenario");
    if (!o.record.empty() && !o.replay.empty()) return fail("give --record or --replay, not both");
    // The main loop hands random input to the bot, but it also ignores quit requests whenever this
    // option is set. Without a bot, no keys would be pressed and the game's quit would still be
    // ignored.
    if (o.randomInput && !o.autoplay) return fail("--random-input goes with --autoplay");
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    ArgReader r(args, error);
    while (!r.done()) {
        std::string a;
        if (!r.take(a)) return false;
        // Names must match in full, with no abbreviations. A repeated option runs its reader
        // again, so "--seed 1 --seed 2" ends with seed 2.
        auto rule = std::find_if(std::begin(kOptionRules), std::end(kOptionRules), [&](const OptionRule& x) { return a == x.name; });
        // A stray word that no option took as its value also ends here, as there are no positional
        // arguments.
        if (rule == std::end(kOptionRules)) return r.fail("unknown argument " + a + " (see --help)");
        if (!rule->read(r, o)) return false;
    }
    return optionsAgree(o, error);
}

}  // namespace ls
