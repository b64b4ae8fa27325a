#include "Options.h"

#include "core/RunSettings.h"
#include "platform/World.h"
#include "platform/host/HostBridge.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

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
    for (int m = 0; m < kModeCount; ++m) s += std::string(m == 0 ? "" : m + 1 == kModeCount ? " or " : ", ") + kModes[size_t(m)].name;
    return s;
}

}  // namespace

std::string helpText() {
    return R"(usage: lanesplitter [options]

With no options the game opens in a window at the first scene of the build list.

Running
  --headless            no window and no drawing; silent audio with real timing
  --offscreen           draw into an offscreen surface (screenshots without a display); also
                        with --headless
  --scene NAME|INDEX    open this scene (a name or build index from assets/scenes/build.json)
  --seed N              seed of the world's random source (default 1)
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
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || (s[0] == '-' && s.size() > 1))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '.')) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// The options that take no value.
bool isFlag(const std::string& a) {
    for (const char* flag : {"--help", "--version", "--headless", "--offscreen", "--validate", "--autoplay", "--random-input"})
        if (a == flag) return true;
    return false;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t k = 0; k < args.size(); ++k) {
        // "--seed=5" is "--seed 5"; the value after "=" may begin with dashes.
        std::string a = args[k];
        std::optional<std::string> given;
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            given = a.substr(eq + 1);
            a.resize(eq);
            if (isFlag(a)) {
                error = a + " takes no value";
                return false;
            }
        }
        auto value = [&](std::string& out) {
            if (given) {
                if (given->empty()) {
                    error = a + " needs a value";
                    return false;
                }
                out = *given;
                return true;
            }
            if (k + 1 >= args.size() || args[k + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++k];
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--validate") o.validate = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--random-input") o.randomInput = true;
        else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--replays-dir") {
            if (!value(v)) return false;
            o.replaysDir = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (v.find_first_not_of("0123456789") == std::string::npos && (!toInt(v, n) || n > kMaxSceneIndex)) {
                error = "--scene takes a scene name or a build index from 0 to 9999, got " + v;
                return false;
            }
            o.scene = v;
        } else if (a == "--daily") {
            if (!value(v)) return false;
            if (v == "today") o.daily = HostBridge::utcDayNow();
            else if (!toInt(v, n) || n < 1 || n > kMaxDailyDay) { error = "--daily takes today or a day from 1 to 1000000, got " + v; return false; }
            else o.daily = int(n);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 0) { error = "--seed needs a whole number, got " + v; return false; }
            o.seed = std::uint64_t(n);
        } else if (a == "--frame-time") {
            if (!value(v)) return false;
            if (!toDouble(v, d) || d < kMinFrameTime || d > 1) {
                error = "--frame-time needs seconds from 0.0001 to 1, got " + v;
                return false;
            }
            o.frameTime = float(d);
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 0) { error = "--frames needs a whole number, got " + v; return false; }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!toDouble(v, d) || d < 0 || d > kMaxSeconds) { error = "--seconds needs seconds from 0 to 1000000, got " + v; return false; }
            o.seconds = d;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return false;
        } else if (a == "--dump") {
            if (given && !given->empty()) o.dump.push_back(*given);
            while (k + 1 < args.size() && args[k + 1].rfind("--", 0) != 0) o.dump.push_back(args[++k]);
            if (o.dump.empty()) { error = "--dump needs at least one path"; return false; }
        } else if (a == "--settings-db") {
            if (!value(v)) return false;
            o.settingsDb = v;
        } else if (a == "--config") {
            if (!value(o.config)) return false;
        } else if (a == "--log") {
            if (!value(v)) return false;
            if (v == "debug") o.logLevel = LogLevel::Debug;
            else if (v == "info") o.logLevel = LogLevel::Info;
            else if (v == "warning") o.logLevel = LogLevel::Warning;
            else { error = "--log takes debug, info or warning, got " + v; return false; }
        } else if (a == "--env") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 0 || n >= kEnvironmentCount) {
                error = "--env takes 0 to " + std::to_string(kEnvironmentCount - 1) + ", got " + v;
                return false;
            }
            o.env = int(n);
        } else if (a == "--mode") {
            if (!value(v)) return false;
            std::optional<int> mode;
            for (int m = 0; m < kModeCount; ++m)
                if (v == kModes[size_t(m)].name) mode = m;
            o.mode = mode;
            if (!mode) { error = "--mode takes " + modeList() + ", got " + v; return false; }
        } else if (a == "--level") {
            if (!value(v)) return false;
            if (!toInt(v, n) || n < 1 || n > kMaxLevel) { error = "--level takes a level number from 1 to 9999, got " + v; return false; }
            o.level = int(n);
        } else {
            error = "unknown argument " + a + " (see --help)";
            return false;
        }
    }
    if (o.headless && !o.offscreen && !o.screenshot.empty()) { error = "--screenshot needs --offscreen or a window, not --headless"; return false; }
    if (o.quickPlay() && o.scene) { error = "--scene and quick play (--env, --mode, --level) exclude each other"; return false; }
    if (o.frames && o.seconds) { error = "give --frames or --seconds, not both"; return false; }
    if (o.daily && (o.quickPlay() || o.scene || o.seed || !o.scenario.empty() || !o.replay.empty()))
        { error = "--daily chooses the run and its seed: it takes no --env, --mode, --level, --scene, --seed, --scenario or --replay"; return false; }
    if (!o.replay.empty() && (o.autoplay || !o.scenario.empty() || o.quickPlay() || o.scene || o.seed))
        { error = "--replay plays a recording as it was: it takes no --autoplay, --scenario, --scene, --seed or quick play"; return false; }
    if (!o.record.empty() && !o.scenario.empty()) { error = "--record takes input from a player or the bot, not a --scenario"; return false; }
    if (!o.record.empty() && !o.replay.empty()) { error = "give --record or --replay, not both"; return false; }
    if (o.randomInput && !o.autoplay) { error = "--random-input goes with --autoplay"; return false; }
    return true;
}

}  // namespace ls
