// Watching a replay: the four chase-camera views, fast-forward, skipping to the crash and stopping,
// on the keys 1-4, F, C and Escape and on a bar of buttons under the heads-up display. The chosen
// view is put in place only while the frame is drawn, after the game has decided what is visible,
// so watching never changes the run.
//
// WatchInGame plays the run just ended in the game's own window: "watch replay" on the results
// screen starts the session over from its recording, shows its last run, and brings the player
// back to the results screen exactly as they left it, their saves untouched.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class World;
class Object;
class ReplayPlayer;
class Recorder;
class SessionHost;
class SettingsStore;

class ReplayViewer {
public:
    /// Names every object of the viewer's controls starts with; the state hash leaves them out.
    static constexpr const char* kName = "replay viewer";

    /// Does nothing unless `active` (a recording played where it is seen).
    ReplayViewer(World& world, ReplayPlayer* player, bool active);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    /// Reads the viewer's keys and button presses of the frame just run.
    void afterFrame();
    /// Frames should follow each other without waiting (fast-forward or skipping ahead).
    bool hurrying() const;
    /// How many frames to run before the next wait.
    int framesPerStep() const { return skipping() ? kSkipFrames : fast_ ? kFastFactor : 1; }
    bool stopped() const { return stopped_; }
    /// The chosen view (0-3), or none for the run's own camera.
    const std::optional<int>& view() const { return view_; }
    /// Runs on unseen from `frame` (the run before the one watched, or what follows its end).
    void skipTo(std::uint32_t frame);

    static constexpr int kFastFactor = 4;
    /// Frames run between two looks at the window while skipping ahead, undrawn.
    static constexpr int kSkipFrames = 30;
    /// Skipping to the crash stops this many frames before it, so the crash itself is seen.
    static constexpr std::uint32_t kLeadFrames = 90;

private:
    enum class Control { View1, View2, View3, View4, Fast, Crash, Back };
    bool skipping() const;
    void act(Control c);
    void buildBar();
    void showBar();
    void placeCamera();
    void restoreCamera();
    void tell();

    World& world_;
    ReplayPlayer* player_;
    bool active_ = false;
    std::optional<int> view_;
    bool fast_ = false, stopped_ = false;
    std::uint32_t skipTo_ = 0;
    bool placed_ = false;
    vec3 savedPosition_{0};
    quat savedRotation_{1, 0, 0, 0};
    std::weak_ptr<Object> bar_;
    std::vector<std::pair<Control, std::weak_ptr<Object>>> buttons_;
    std::optional<Control> pressed_;
    // What the world's frame hooks reach the viewer through; gone with the viewer.
    std::shared_ptr<ReplayViewer*> self_;
};

class WatchInGame {
public:
    /// Answers "watch replay" while `recorder` records the session; `host` is the session's host.
    WatchInGame(World& world, Recorder* recorder, SessionHost* host);
    ~WatchInGame();
    WatchInGame(const WatchInGame&) = delete;
    WatchInGame& operator=(const WatchInGame&) = delete;

    bool watching() const { return player_ != nullptr; }
    /// The time of the next frame: the recorded one while watching, else `dt`.
    float beforeFrame(float dt);
    /// After each frame: starts watching when asked, follows the viewer (running more recorded
    /// frames while it hurries), and ends when the recording does.
    void afterFrame();
    bool hurrying() const;

    /// A run ends this long before the viewer brings the player back (the results appear).
    static constexpr std::uint32_t kAfterEndFrames = 120;

private:
    void begin();
    void end();

    World& world_;
    Recorder* recorder_;
    SessionHost* host_;
    bool asked_ = false;
    std::unique_ptr<ReplayPlayer> player_;
    std::unique_ptr<ReplayViewer> viewer_;
    std::unique_ptr<SettingsStore> liveStore_;
    std::string settingsFile_;
    std::uint64_t expected_ = 0;
    bool skippedEnd_ = false;
};

}  // namespace ls
