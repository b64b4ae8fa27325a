#include "App.h"

#include "Autoplay.h"
#include "DataDir.h"
#include "Options.h"
#include "Paths.h"
#include "Ghost.h"
#include "Replay.h"
#include "ReplayViewer.h"
#include "Scenario.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/ScriptedHost.h"
#ifdef __ANDROID__
#include "platform/host/AndroidHost.h"
#endif
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "rider/BIKECamera.h"
#include "hud/GameDesign.h"
#include "run/GamePlayController.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>


namespace ls {

namespace {

constexpr float kWindowFrameTime = 1.0f / 60.0f;
// A frame that took longer than this many steady frames means the machine is not keeping up;
// the world is then given the real elapsed time instead of the steady 1/60 s.
constexpr float kBehindFactor = 1.5f;

std::string userConfigPath() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/lanesplitter/settings.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/lanesplitter/settings.json";
    return "";
}

// A strict number: the whole text, finite.
bool strictNumber(const std::string& s, double& out) {
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '.')) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// The settings the game reads, what each must be, and its value when none (or a bad one) is given.
struct SettingRule {
    const char* key;
    Config::Kind kind;
    double low = 0, high = 0;              // numbers: the allowed range
    std::vector<std::string> words = {};   // texts: the allowed words, if limited
    bool lowOpen = false;                  // numbers: the low end itself is not allowed
    const char* fallback = "";
};

const std::vector<SettingRule>& settingRules() {
    static const std::vector<SettingRule> rules = {
        {"tiltSensitivity", Config::Kind::Number, 0, 10, {}, true, "1"},
        {"tiltNeutral", Config::Kind::Number, -1, 1, {}, false, "0"},
        {"developerShortcuts", Config::Kind::Flag, 0, 0, {}, false, "false"},
        {"ghost", Config::Kind::Flag, 0, 0, {}, false, "true"},
        {"desktopAds", Config::Kind::Text, 0, 0, {"log", "overlay"}, false, "log"},
        {"region", Config::Kind::Text, 0, 0, {"EN", "CN"}},
        {"language", Config::Kind::Text},
        {"hostActivityClass", Config::Kind::Text},
        {"shareUrl", Config::Kind::Text},
        {"moreGamesUrl", Config::Kind::Text},
        {"privacyUrl", Config::Kind::Text},
        {"storeUrl", Config::Kind::Text},
    };
    return rules;
}

// Why a value breaks its rule ("" when it keeps it).
std::string ruleBroken(const SettingRule& r, const Config& c) {
    const std::string v = c.get(r.key);
    auto kindName = [](Config::Kind k) { return k == Config::Kind::Number ? "a number" : k == Config::Kind::Flag ? "a flag (true or false)" : "a text"; };
    if (c.kind(r.key) != r.kind) return std::string("must be ") + kindName(r.kind);
    if (r.kind == Config::Kind::Number) {
        double d = 0;
        if (!strictNumber(v, d)) return "is not a finite number";
        if (d > r.high || d < r.low || (r.lowOpen && d == r.low)) {
            std::ostringstream range;
            range << "is out of range (" << (r.lowOpen ? "above " : "from ") << r.low << (r.lowOpen ? ", at most " : " to ") << r.high << ")";
            return range.str();
        }
    }
    if (!r.words.empty() && std::find(r.words.begin(), r.words.end(), v) == r.words.end()) {
        std::string list;
        for (auto& w : r.words) list += (list.empty() ? "" : " or ") + ("\"" + w + "\"");
        return "must be " + list;
    }
    return "";
}

float configNumber(const Config& c, const char* key) {
    for (const SettingRule& r : settingRules())
        if (std::string(r.key) == key) {
            double d = 0;
            if (c.values().count(key) && ruleBroken(r, c).empty() && strictNumber(c.get(key), d)) return float(d);
            return float(std::strtod(r.fallback, nullptr));
        }
    return 0;
}

std::string hashText(std::uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
}

bool isIndex(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

void checkSettings(Config& layer, const std::string& file, const Config& below, Log& log) {
    for (const SettingRule& r : settingRules()) {
        if (!layer.values().count(r.key)) continue;
        std::string why = ruleBroken(r, layer);
        if (why.empty()) continue;
        std::string instead = below.values().count(r.key) ? below.get(r.key) : r.fallback;
        log.warning(file + ": \"" + r.key + "\" = " + layer.get(r.key) + " " + why + "; " +
                    (instead.empty() ? std::string("it is left unset") : "using " + instead + " instead"));
        layer.erase(r.key);
    }
}

bool loadSettings(World& world, const std::string& extraFile, std::string& error) {
    Log& log = world.log();
    Config& config = world.config();
    auto layer = [&](const std::string& file, bool required) {
        Config read;
        std::vector<std::string> problems;
        if (!read.loadFile(file, error, &problems)) {
            if (required) return false;
            // The player's own file: start with the defaults and say once what was ignored.
            log.warning("settings file " + error + "; it is left as it is and the game starts with the default settings");
            std::string why = error.rfind(file + ": ", 0) == 0 ? error.substr(file.size() + 2) : error;
            if (size_t detail = why.find(": ["); detail != std::string::npos) why.resize(detail);
            world.tellPlayer("Settings file " + file + " is ignored (" + why + "); the game uses the default settings.");
            error.clear();
            return true;
        }
        for (auto& p : problems) log.warning(p);
        checkSettings(read, file, config, log);
        config.merge(read);
        return true;
    };
    std::error_code ec;
    std::string defaults = world.assets().root() + "/config/settings.json";
    if (std::filesystem::exists(defaults, ec) && !layer(defaults, true)) return false;
    std::string user = userConfigPath();
    // Anything at the user path counts, also a dangling link or a loop: it is reported, not skipped.
    if (!user.empty() && std::filesystem::symlink_status(user, ec).type() != std::filesystem::file_type::not_found &&
        !layer(user, false))
        return false;
    if (!extraFile.empty() && !layer(extraFile, true)) return false;
    world.input().tiltSensitivity = configNumber(config, "tiltSensitivity");
    world.input().tiltNeutral = configNumber(config, "tiltNeutral");
    // The player's settings: held to the ranges the settings screen offers, applied at once.
    std::string notes;
    PlayerSettings::current() = PlayerSettings::fromConfig(config, &notes);
    for (size_t at = 0, end; (end = notes.find('\n', at)) != std::string::npos; at = end + 1)
        log.warning("settings: " + notes.substr(at, end - at));
    PlayerSettings::filePath() = user;
    PlayerSettings::current().apply(world);
    return true;
}

int applyQuickPlay(const Options& o) {
    const int env = o.env.value_or(0), mode = o.mode.value_or(kTimedMode);
    RunSettings::chooseEnvironment(env);
    RunSettings::chooseMode(mode);
    // An endless choice leaves the level as it was, as the menu does.
    if (mode != kEndlessMode || o.level) RunSettings::CurrentLevel = o.level.value_or(1);
    return gameplaySceneIndex(env, mode);
}

namespace {
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
}

int runLanesplitter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return run(args, out, err);
    } catch (const std::exception& e) {
        err << "lanesplitter: stopped by an unexpected fault: " << e.what() << "\n";
        return 2;
    }
}

namespace {
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    if (o.help) {
        out << helpText();
        return 0;
    }
    const std::string dataDir = findDataDir(runningExecutable());
    if (o.version) {
        out << versionLine() << "\n" << "data: " << (dataDir.empty() ? "missing" : dataDir) << "\n";
        return 0;
    }
    if (dataDir.empty()) {
        err << "lanesplitter: the game data is missing; looked for scenes/build.json in";
        for (auto& d : dataDirCandidates(runningExecutable())) err << " " << d;
        err << " (reinstall the game)\n";
        return 2;
    }

    // A recording to play back decides the seed, the scene, the screen and the starting state.
    std::optional<Recording> replayed;
    if (!o.replay.empty()) {
        replayed.emplace();
        if (!replayed->load(o.replay, error)) {
            err << "lanesplitter: " << error << "\n";
            return 2;
        }
    }

    Scenario scenario;
    bool scripted = !o.scenario.empty();
    if (scripted && !scenario.load(o.scenario, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }

    WorldOptions wo;
    wo.assetsRoot = dataDir;
    wo.graphics = o.validate ? GraphicsMode::Headless : o.graphicsMode();
    wo.seed = replayed ? replayed->seed : o.seed ? *o.seed : scenario.seed().value_or(1);
    if (replayed) {
        wo.width = replayed->width;
        wo.height = replayed->height;
    }
    wo.sound = wo.graphics == GraphicsMode::Window;
    World world(wo);
    world.log().setPrintLevel(o.logLevel);
    // SDL quietly falls back to drawing offscreen when there is no display; a player would see nothing.
    if (wo.graphics == GraphicsMode::Window && world.graphics().ok() && !sdlHasDisplay()) {
        err << "lanesplitter: no display to open a window on; use --headless or --offscreen\n";
        return 2;
    }
    if (!world.graphics().ok()) {
        std::string why = world.graphics().error().empty() ? "no display" : world.graphics().error();
        err << "lanesplitter: cannot open " << (wo.graphics == GraphicsMode::Window ? "a window" : "an offscreen surface")
            << " (" << why << "); use --headless"
            << (wo.graphics == GraphicsMode::Window ? " or --offscreen" : "") << "\n";
        return 2;
    }
    if (!loadSettings(world, o.config, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    // Each scene comes in from black over a third of a second, so a change of screen is not a jump cut.
    world.graphics().setSceneFade(0.3f);

    std::vector<SceneProblem> problems;
    if (o.validate) {
        bool ok = world.scenes().loadBuildList(problems) && world.scenes().validateAll(problems);
        for (auto& p : problems) out << p.toString() << "\n";
        if (!ok || !problems.empty()) {
            err << "lanesplitter: " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in the game data\n";
            return 2;
        }
        out << "validate: " << world.scenes().buildList().size() << " scenes and their prefabs load without problems\n";
        return 0;
    }

    // Unattended runs (scenarios, autoplay, replays, runs without a window) never touch the player's saves
    // unless a database is named.
    // A replay brings its own stored keys and keeps them in memory.
    const bool unattended = scripted || o.autoplay || replayed || wo.graphics != GraphicsMode::Window;
    // Only a player's own game writes the player's settings file.
    if (unattended) PlayerSettings::filePath().clear();
    if (o.settingsDb || !unattended) {
        const std::string db = o.settingsDb ? *o.settingsDb : SettingsStore::defaultPath();
        if (std::string bad = SettingsStore::unusablePath(db); !bad.empty() && o.settingsDb) {
            err << "lanesplitter: --settings-db " << db << " cannot be a saves database: " << bad << "\n";
            return 2;
        }
        auto store = SettingsStore::open(db, world.log());
        if (store->heldByAnother()) {
            err << "lanesplitter: the game is already running with the saves in " << db << "\n";
            return 2;
        }
        world.setStore(std::move(store));
    }

    // The run talks to its host through one that notes the answers (or, in a replay, gives the
    // recorded ones).
    std::unique_ptr<HostBridge> ownHost;
    if (scripted) ownHost = std::make_unique<ScriptedHost>();
#if defined(__ANDROID__)
    // On a phone the host activity answers.
    if (!scripted) ownHost = std::make_unique<AndroidHost>();
    const bool desktopHost = false;
#else
    // A player at a desktop sees toasts and ad placeholders; headless runs keep the silent host.
    // A replay shows what the run's host showed.
    const bool desktopHost = replayed ? replayed->desktopHost : !scripted && wo.graphics != GraphicsMode::Headless;
    if (desktopHost) ownHost = std::make_unique<DesktopHost>(world);
#endif
    auto sessionHostOwned = std::make_unique<SessionHost>(std::move(ownHost));
    SessionHost* sessionHost = sessionHostOwned.get();
    world.setHost(std::move(sessionHostOwned));
    if (scripted && !scenario.prepare(world, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }

    // Which scene: --scene, quick play, the scenario's, or the first of the build list.
    std::optional<Value> scene;
    if (replayed)
        scene = Value(int(replayed->scene));
    else if (o.scene)
        scene = isIndex(*o.scene) ? Value(int(std::strtol(o.scene->c_str(), nullptr, 10))) : Value(*o.scene);  // checked by parseOptions
    else if (o.quickPlay())
        scene = Value(applyQuickPlay(o));
    else if (scripted)
        scene = scenario.scene();
    else if (o.autoplay)
        scene = Value(applyQuickPlay(o));  // the bot rides; it does not find its way through the menus
    else
        scene = Value(0);

    // Runs are recorded when asked, and a player's runs are kept (last and best) unless this is
    // an unattended run without --replays-dir.
    const std::string keepDir = o.replaysDir ? *o.replaysDir : (unattended || replayed ? std::string() : defaultReplaysDir());
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Player> player;
    if (scene) {
        if (!world.scenes().loadBuildList(problems)) {
            for (auto& p : problems) err << p.toString() << "\n";
            err << "lanesplitter: the build list cannot be read\n";
            return 2;
        }
        const auto& list = world.scenes().buildList();
        int index = -1;
        if (scene->kind == Value::Kind::Text) {
            for (auto& e : list)
                if (e.name == scene->s) index = e.index;
            if (index < 0) {
                err << "lanesplitter: no scene named \"" << scene->s << "\" in scenes/build.json\n";
                return 2;
            }
        } else {
            index = int(scene->number());
            bool listed = false;
            for (auto& e : list) listed = listed || e.index == index;
            if (!listed) {
                err << "lanesplitter: scenes/build.json has no scene at build index " << index
                    << (list.empty() ? " (it lists no scenes)" : "") << "\n";
                return 2;
            }
        }
        if (replayed) {
            player = std::make_unique<Player>(world, std::move(*replayed), sessionHost);
            player->prepare();
        } else if (!o.record.empty() || !keepDir.empty() || scripted) {
            // Scenarios record in memory only, so "watch replay" can be driven by them.
            recorder = std::make_unique<Recorder>(world, index, desktopHost, sessionHost);
        }
        if (!world.scenes().loadNow(index, problems)) {
            // The first problems show what is wrong; --validate lists them all.
            constexpr size_t kShown = 20;
            for (size_t k = 0; k < problems.size() && k < kShown; ++k) err << problems[k].toString() << "\n";
            if (problems.size() > kShown) err << "… and " << problems.size() - kShown << " more (--validate lists them all)\n";
            err << "lanesplitter: scene " << index << " cannot be loaded\n";
            return 2;
        }
    }

    const bool window = wo.graphics == GraphicsMode::Window;
    const bool fixed = o.frameTime || scenario.frameTime() || !window;
    const float fixedDt = o.frameTime ? *o.frameTime : scenario.frameTime().value_or(kWindowFrameTime);
    ReplayViewer viewer(world, player.get(), window);
    // "watch replay" on the results screen plays the run just ended in this window; going back
    // (or its end) leaves the player at the results screen as they were.
    WatchInGame watch(world, recorder && (window || scripted) ? recorder.get() : nullptr, sessionHost);
    // Endless runs in a window race the best kept run of their environment while the player's
    // "ghost" setting is on.
    Ghost ghost(world, window && recorder ? keepDir : std::string());
    std::unique_ptr<Autoplay> bot = o.autoplay ? std::make_unique<Autoplay>(world) : nullptr;
    if (bot && o.randomInput) bot->setRandomInput(wo.seed);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long frames = 0;
    auto frame = [&] {
        float dt = fixedDt;
        // The player's frame-rate cap: 30 or 60 frames a second, or the display's (vertical sync alone).
        const int cap = PlayerSettings::current().frameCap;
        const float step = cap == 30 ? 1.0f / 30.0f : kWindowFrameTime;
        if (window) {
            pumpSdlEvents(world);
            if (!fixed) {
                auto now = Clock::now();
                float elapsed = std::chrono::duration<float>(now - last).count();
                last = now;
                dt = elapsed > step * kBehindFactor ? elapsed : step;
            }
        }
        if (player) dt = player->beforeFrame();
        const bool watching = watch.watching();
        dt = watch.beforeFrame(dt);
        if (recorder && !watching) recorder->beforeFrame(dt);
        if (bot && !watching) bot->beforeFrame();
        world.frame(dt);
        ++frames;
        if (recorder && !watching) {
            recorder->afterFrame();
            ghost.afterFrame(*recorder);
            if (recorder->takeRunEnded() && !keepDir.empty()) {
                std::string why;
                if (!keepRun(recorder->finish(), keepDir, why)) world.log().warning("the run is not kept: " + why);
            }
        }
        if (player) viewer.afterFrame();
        watch.afterFrame();
        if (window && !fixed && !viewer.hurrying() && !watch.hurrying() && cap != 0) {
            auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(step));
            std::this_thread::sleep_until(due);
        }
    };

    // An offscreen run draws every frame, as a window does; a headless one draws only for a screenshot.
    if (wo.graphics == GraphicsMode::Offscreen) world.graphics().setDrawWanted(true);

    int code = 0;
    if (scripted) {
        if (scenario.run(world, fixedDt, frame, out) > 0) code = 1;
    } else {
        long long limit = -1;
        if (o.frames)
            limit = *o.frames;
        else if (o.seconds)
            limit = (long long)std::ceil(*o.seconds / double(fixedDt) - 1e-3);
        else if (player)
            limit = (long long)player->recording().frames.size();
        else if (!window)
            limit = (long long)std::ceil(kDefaultHeadlessSeconds / double(fixedDt) - 1e-3);
        // Random input finds the quit buttons too; a soak rides on through them.
        while ((limit < 0 || frames < limit) && !(world.quitRequested() && !o.randomInput) &&
               !(player && (player->done() || viewer.stopped()))) {
            if (!o.screenshot.empty() && limit >= 0 && frames + 1 == limit) world.graphics().setDrawWanted(true);
            for (int k = viewer.framesPerStep(); k > 0 && (limit < 0 || frames < limit); --k) frame();
        }
    }

    if (!o.screenshot.empty() && !world.graphics().screenshot(o.screenshot)) {
        err << "lanesplitter: the screenshot " << o.screenshot << " could not be written\n";
        code = std::max(code, 2);
    }
    if (!o.dump.empty()) {
        nlohmann::json j = nlohmann::json::object();
        for (auto& p : o.dump) {
            PathResult r = readPath(world, p);
            j[p] = r.ok ? valueToJson(r.value) : nlohmann::json(nullptr);
            if (!r.ok) {
                err << "lanesplitter: --dump " << p << ": " << r.error << "\n";
                code = std::max(code, 2);
            }
        }
        out << j.dump() << "\n";
    }
    if (bot && wo.graphics != GraphicsMode::Window) out << bot->summary() << "\n";
    if (recorder && !o.record.empty()) {
        const Recording rec = recorder->finish();
        if (!rec.save(o.record, error)) {
            err << "lanesplitter: " << error << "\n";
            return std::max(code, 2);
        }
        out << "record: " << o.record << ": " << rec.frames.size() << " frames, " << rec.encode().size()
            << " bytes, final state " << hashText(rec.finalHash) << "\n";
    }
    if (player && player->done()) {
        const std::uint64_t h = stateHash(world);
        const bool same = h == player->recording().finalHash;
        out << "replay: " << o.replay << ": " << player->recording().frames.size() << " frames, final state " << hashText(h)
            << (same ? ", the same as recorded" : "") << "\n";
        if (!same) {
            err << "lanesplitter: the replay of " << o.replay << " ends in state " << hashText(h) << ", not in the recorded "
                << hashText(player->recording().finalHash) << "\n";
            code = std::max(code, 1);
        }
    }
    return code;
}
}  // namespace

}  // namespace ls
