// The game's start-up in named steps: the command line and the game data, the world, the saves
// store, the host and the scene. Each step reads what the steps before it built into the session;
// one that cannot go on says why on `err` (one line each) and gives the exit code to stop with.
#pragma once

#include "BoardClient.h"
#include "Options.h"
#include "Scenario.h"
#include "replay/Recorder.h"
#include "replay/Recording.h"
#include "replay/ReplayPlayer.h"

#include "platform/World.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class SessionHost;

/// What the start-up builds and the main loop runs. The world comes first, so the recorder and the
/// player (which hold on to its input) go before it.
struct Session {
    Options o;
    std::string dataDir;
    std::optional<Recording> replayed;  // a recording to play back, once read
    Scenario scenario;
    bool scripted = false;
    WorldOptions wo;
    std::unique_ptr<World> world;
    // Scenarios, autoplay, replays and runs without a window: they never touch the player's saves
    // unless a database is named.
    bool unattended = false;
    bool desktopHost = false;
    SessionHost* host = nullptr;
    std::string keepDir;  // where the player's runs are kept ("" keeps none)
    int sceneIndex = -1;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<BoardClient> board;  // the player's leaderboard, when the player chose one

    bool window() const { return wo.graphics == GraphicsMode::Window; }
};

/// An exit code to stop with, or nothing to go on.
using Stop = std::optional<int>;

/// The options, --help and --version, the game data, and the recording or scenario to run.
Stop readCommandLine(const std::vector<std::string>& args, Session& s, std::ostream& out, std::ostream& err);
/// The world (its window or offscreen surface) and the settings files.
Stop openWorld(Session& s, std::ostream& err);
/// --validate: loads every scene of the build list and stops with what it found.
Stop validateData(Session& s, std::ostream& out, std::ostream& err);
/// The saves database, unless the run is unattended and names none.
Stop openStore(Session& s, std::ostream& err);
/// The host the run talks to (through a SessionHost that notes or gives back its answers), and a
/// scenario's own preparations.
Stop openHost(Session& s, std::ostream& err);
/// Finds the first scene, sets up recording or playing back, and loads it.
Stop openScene(Session& s, std::ostream& err);

}  // namespace ls
