// Records a run as it is played: the starting state, each frame's time and input, the host's
// answers, and where the run began, crashed and ended.
#pragma once

#include "Recording.h"
#include "platform/Reflection.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ls {

class World;
class Object;
class SessionHost;

/// Records a run: attach before the first frame, call beforeFrame with each frame's time.
class Recorder {
public:
    /// Takes the starting state (seed, run settings, stored keys, the game's static values) now;
    /// call before the scene loads. Notes the host's answers when `host` is given.
    Recorder(World& world, std::int32_t scene, bool desktopHost, SessionHost* host = nullptr);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void beforeFrame(float dt);
    /// After each frame: notes when a run begins and when its rider crashes.
    void afterFrame();
    /// A copy of a prefab was placed into the world before the next frame (by a scenario: not
    /// input, so the recording holds it to make it again).
    void placed(const std::string& prefab, vec3 at, const std::string& name);
    /// The recording so far, closed with the current state's hash.
    Recording finish();
    const Recording& recording() const { return rec_; }
    /// Whether a run has just ended: its results were shown or its level was won (once per run).
    bool takeRunEnded() { return std::exchange(endedNow_, false); }
    /// Stops and goes on noting, around frames that are not the session's own (watching it again).
    void pause();
    /// Goes on from the world as it stands, which is where the recording left off.
    void resume();
    /// Puts the game's static values back as they were when recording began.
    void restoreStartStatics() const;

private:
    void listen();
    World& world_;
    SessionHost* host_;
    Recording rec_;
    std::vector<std::pair<const StaticField*, Value>> statics_;
    bool paused_ = false, won_ = false;
    std::optional<bool> focus_;
    float dt_ = 0;
    int width_ = 0, height_ = 0;
    std::weak_ptr<Object> bike_;
    float bikeStartZ_ = 0;
    bool ended_ = false, resultsShown_ = false, endedNow_ = false;
};

}  // namespace ls
