#include "AppStart.h"

#include "App.h"
#include "DataDir.h"
#include "WindowIcon.h"
#include "Paths.h"
#include "UserDirs.h"
#include "replay/KeptRuns.h"
#include "replay/SessionHost.h"

#include "core/DailyChallenge.h"
#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/ScriptedHost.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/WebHost.h"
#endif
#ifdef __ANDROID__
#include "platform/host/AndroidHost.h"
#endif
#include "platform/input/SdlEvents.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace ls {

namespace {

bool isIndex(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Which scene: --scene, quick play, the scenario's, or the first of the build list.
std::optional<Value> firstScene(Session& s) {
    const Options& o = s.o;
    if (s.replayed) return Value(int(s.replayed->scene));
    if (o.scene) return isIndex(*o.scene) ? Value(int(std::strtol(o.scene->c_str(), nullptr, 10))) : Value(*o.scene);  // checked by parseOptions
    if (o.quickPlay()) return Value(applyQuickPlay(o));
    if (o.daily) {
        // Chosen as the main menu's Daily does; the stored key is part of what a recording keeps.
        DailyChallenge::choose(*o.daily);
        s.world->store().SetInt(DailyChallenge::kChosenKey, *o.daily);
        return Value(gameplaySceneIndex(DailyChallenge::environment(*o.daily), kEndlessMode));
    }
    if (s.scripted) return s.scenario.scene();
    if (o.autoplay) return Value(applyQuickPlay(o));  // the bot rides; it does not find its way through the menus
    return Value(0);
}

// The build index of a scene given by index or name; -1 after saying why there is none.
int buildIndex(World& world, const Value& scene, std::ostream& err) {
    const auto& list = world.scenes().buildList();
    if (scene.kind == Value::Kind::Text) {
        for (auto& e : list)
            if (e.name == scene.s) return e.index;
        err << "lanesplitter: no scene named \"" << scene.s << "\" in scenes/build.json\n";
        return -1;
    }
    const int index = int(scene.number());
    for (auto& e : list)
        if (e.index == index) return index;
    err << "lanesplitter: scenes/build.json has no scene at build index " << index << (list.empty() ? " (it lists no scenes)" : "") << "\n";
    return -1;
}

}  // namespace

Stop readCommandLine(const std::vector<std::string>& args, Session& s, std::ostream& out, std::ostream& err) {
    Options& o = s.o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    if (o.help) {
        out << helpText();
        return 0;
    }
    s.dataDir = findDataDir(runningExecutable());
    if (o.version) {
        out << versionLine() << "\n" << "data: " << (s.dataDir.empty() ? "missing" : s.dataDir) << "\n";
        return 0;
    }
    if (s.dataDir.empty()) {
        err << "lanesplitter: the game data is missing; looked for scenes/build.json in";
        for (auto& d : dataDirCandidates(runningExecutable())) err << " " << d;
        err << " (reinstall the game)\n";
        return 2;
    }
    // A recording to play back decides the seed, the scene, the screen and the starting state.
    if (!o.replay.empty()) {
        s.replayed.emplace();
        if (!s.replayed->load(o.replay, error)) {
            err << "lanesplitter: " << error << "\n";
            return 2;
        }
    }
    s.scripted = !o.scenario.empty();
    if (s.scripted && !s.scenario.load(o.scenario, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    return std::nullopt;
}

Stop openWorld(Session& s, std::ostream& err) {
    const Options& o = s.o;
    WorldOptions& wo = s.wo;
    wo.assetsRoot = s.dataDir;
    wo.title = "Lane Splitter";
    wo.graphics = o.validate ? GraphicsMode::Headless : o.graphicsMode();
    wo.seed = s.replayed ? s.replayed->seed : o.seed ? *o.seed : s.scenario.seed().value_or(1);
    if (o.width) {
        wo.width = *o.width;
        wo.height = *o.height;
    }
    if (s.replayed) {
        wo.width = s.replayed->width;
        wo.height = s.replayed->height;
    } else if (s.scripted && s.scenario.screen()) {
        wo.width = s.scenario.screen()->first;
        wo.height = s.scenario.screen()->second;
    }
    wo.sound = s.window();
    wo.windowIcon = windowIconPng();
    s.world = std::make_unique<World>(wo);
    World& world = *s.world;
    world.log().setPrintLevel(o.logLevel);
    // SDL quietly falls back to drawing offscreen when there is no display; a player would see nothing.
    if (s.window() && world.graphics().ok() && !sdlHasDisplay()) {
        err << "lanesplitter: no display to open a window on; use --headless or --offscreen\n";
        return 2;
    }
    if (!world.graphics().ok()) {
        std::string why = world.graphics().error().empty() ? "no display" : world.graphics().error();
        err << "lanesplitter: cannot open " << (s.window() ? "a window" : "an offscreen surface") << " (" << why << "); use --headless"
            << (s.window() ? " or --offscreen" : "") << "\n";
        return 2;
    }
    std::string error;
    if (!loadSettings(world, o.config, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    // Each scene comes in from black over a third of a second, so a change of screen is not a jump cut.
    world.graphics().setSceneFade(0.3f);
    return std::nullopt;
}

Stop validateData(Session& s, std::ostream& out, std::ostream& err) {
    if (!s.o.validate) return std::nullopt;
    World& world = *s.world;
    std::vector<SceneProblem> problems;
    bool ok = world.scenes().loadBuildList(problems) && world.scenes().validateAll(problems);
    for (auto& p : problems) out << p.toString() << "\n";
    if (!ok || !problems.empty()) {
        err << "lanesplitter: " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in the game data\n";
        return 2;
    }
    out << "validate: " << world.scenes().buildList().size() << " scenes and their prefabs load without problems\n";
    return 0;
}

Stop openStore(Session& s, std::ostream& err) {
    const Options& o = s.o;
    // A replay brings its own stored keys and keeps them in memory.
    s.unattended = s.scripted || o.autoplay || s.replayed || !s.window();
    // Only a player's own game writes the player's settings file.
    if (s.unattended) PlayerSettings::filePath().clear();
    if (!o.settingsDb && s.unattended) return std::nullopt;
    const std::string db = o.settingsDb ? *o.settingsDb : userDirs().savesDatabase();
    if (db.empty()) {
        // No home folder to keep the progress in: the ride goes on, and is forgotten at the end.
        s.world->log().warning("no home folder (neither $XDG_DATA_HOME nor $HOME is an absolute path): progress is not saved");
        return std::nullopt;
    }
    if (std::string bad = SettingsStore::unusablePath(db); !bad.empty() && o.settingsDb) {
        err << "lanesplitter: --settings-db " << db << " cannot be a saves database: " << bad << "\n";
        return 2;
    }
    auto store = SettingsStore::open(db, s.world->log());
    if (store->heldByAnother()) {
        err << "lanesplitter: the game is already running with the saves in " << db << "\n";
        return 2;
    }
    s.world->setStore(std::move(store));
    return std::nullopt;
}

Stop openHost(Session& s, std::ostream& err) {
    World& world = *s.world;
    std::unique_ptr<HostBridge> ownHost;
    if (s.scripted) {
        auto scripted = std::make_unique<ScriptedHost>();
        // A scenario that draws shows its toasts on screen as the desktop does, so its screenshots
        // are what a player would see.
        if (s.wo.graphics != GraphicsMode::Headless || s.o.offscreen)
            scripted->onToast = [&world](const std::string& text) { world.graphics().showOverlay(text, DesktopHost::kToastSeconds); };
        ownHost = std::move(scripted);
    }
#if defined(__ANDROID__)
    // On a phone the host activity answers.
    if (!s.scripted) ownHost = std::make_unique<AndroidHost>();
    s.desktopHost = false;
#else
    // A player at a desktop sees toasts and ad placeholders; headless runs keep the silent host.
    // A replay shows what the run's host showed.
    s.desktopHost = s.replayed ? s.replayed->desktopHost : !s.scripted && s.wo.graphics != GraphicsMode::Headless;
#ifdef __EMSCRIPTEN__
    // In a page the web host answers as the desktop's does.
    if (s.desktopHost) ownHost = std::make_unique<WebHost>(world);
#else
    if (s.desktopHost) ownHost = std::make_unique<DesktopHost>(world);
#endif
#endif
    auto host = std::make_unique<SessionHost>(std::move(ownHost));
#if !defined(__ANDROID__)
    // A replay on a screen shows the run's toasts in the game's own window, where they were shown.
    if (s.desktopHost && s.wo.graphics != GraphicsMode::Headless)
        host->showDuringPlayback([&world](const std::string& text) { world.graphics().showOverlay(text, DesktopHost::kToastSeconds); });
#endif
    s.host = host.get();
    world.setHost(std::move(host));
    std::string error;
    if (s.scripted && !s.scenario.prepare(world, error)) {
        err << "lanesplitter: " << error << "\n";
        return 2;
    }
    return std::nullopt;
}

// The leaderboard the player chose in the settings ("board"; none by default). Its player file
// and outbox lie beside the saves: the named database's folder, else the player's data folder.
static void openBoard(Session& s) {
    const std::string board = s.world->config().get("board");
    if (board.empty()) return;
    std::string folder = s.o.settingsDb ? std::filesystem::path(*s.o.settingsDb).parent_path().string() : userDirs().data;
    if (folder.empty()) folder = ".";
    s.board = std::make_unique<BoardClient>(*s.world, board, folder + "/board", s.world->config().get("playerName"));
}

Stop openScene(Session& s, std::ostream& err) {
    World& world = *s.world;
    const Options& o = s.o;
    // Runs are recorded when asked, and a player's runs are kept (last and best) unless this is
    // an unattended run without --replays-dir.
    s.keepDir = o.replaysDir ? *o.replaysDir : (s.unattended || s.replayed ? std::string() : defaultReplaysDir());
    const std::optional<Value> scene = firstScene(s);
    if (!scene) return std::nullopt;
    std::vector<SceneProblem> problems;
    if (!world.scenes().loadBuildList(problems)) {
        for (auto& p : problems) err << p.toString() << "\n";
        err << "lanesplitter: the build list cannot be read\n";
        return 2;
    }
    const int index = buildIndex(world, *scene, err);
    if (index < 0) return 2;
    s.sceneIndex = index;
    if (s.replayed) {
        s.player = std::make_unique<ReplayPlayer>(world, std::move(*s.replayed), s.host);
        s.player->prepare();
    } else if (!o.record.empty() || !s.keepDir.empty() || s.scripted) {
        // Scenarios record in memory only, so "watch replay" can be driven by them.
        s.recorder = std::make_unique<Recorder>(world, index, s.desktopHost, s.host);
        openBoard(s);
        if (s.scripted)
            s.scenario.onPlaced = [r = s.recorder.get()](const std::string& prefab, vec3 at, const std::string& name) {
                r->placed(prefab, at, name);
            };
    }
    if (!world.scenes().loadNow(index, problems)) {
        // The first problems show what is wrong; --validate lists them all.
        constexpr size_t kShown = 20;
        for (size_t k = 0; k < problems.size() && k < kShown; ++k) err << problems[k].toString() << "\n";
        if (problems.size() > kShown) err << "… and " << problems.size() - kShown << " more (--validate lists them all)\n";
        err << "lanesplitter: scene " << index << " cannot be loaded\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace ls
