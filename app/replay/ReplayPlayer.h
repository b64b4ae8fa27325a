// Plays a recording back into a world, frame by frame.
#pragma once

#include "Recording.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class World;
class Object;
class SessionHost;
class SettingsStore;

/// Plays a recording back into a world: before each frame it gives the frame's time and, through
/// the input, exactly what was written then. Live input is set aside (the viewer reads its keys).
class ReplayPlayer {
public:
    /// Gives the recorded host answers through `host` when it is given.
    ReplayPlayer(World& world, Recording rec, SessionHost* host = nullptr);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Writes the recorded starting state (run settings, player settings, stored keys, tilt) into the
    /// world; call before the scene loads. Hands back the store that was in place.
    std::unique_ptr<SettingsStore> prepare();
    bool done() const { return next_ >= rec_.frames.size(); }
    std::uint32_t frame() const { return std::uint32_t(next_); }
    /// The next frame's time; applies the focus and screen changes recorded before it.
    float beforeFrame();
    /// After the frame: compares the state with the recorded hash when one was kept for it, and
    /// answers what the run asked of the machine (a quit, a rumble) without doing it.
    void afterFrame();
    /// The first frame whose state differed from the recorded hash, if one did.
    struct Drift {
        std::uint32_t frame = 0;
        std::uint64_t state = 0, recorded = 0;
    };
    const std::optional<Drift>& drift() const { return drift_; }
    /// The run asked to quit during playback (answered, not done).
    bool runQuit() const { return runQuit_; }
    /// Whether the replay came out as recorded: every frame played, the final state and the quit
    /// the same. Call once done.
    bool sameAsRecorded(std::uint64_t finalState) const;
    const Recording& recording() const { return rec_; }
    /// The keys that went down live in the last frame (a window's viewer controls).
    const std::vector<std::string>& liveKeys() const { return liveKeys_; }
    /// The pointer and touch presses and releases that came live in the last frame.
    const std::vector<Input::Event>& livePointer() const { return livePointer_; }

private:
    void resizeTo(int w, int h);
    /// Makes the copies placed before frame `frame` (the frame count then).
    void placeBefore(size_t frame);
    World& world_;
    Recording rec_;
    SessionHost* host_;
    std::vector<Input::Event> livePointer_;
    size_t next_ = 0, checked_ = 0, placed_ = 0;
    bool replaying_ = false;
    bool quitBefore_ = false, runQuit_ = false;
    std::optional<Drift> drift_;
    std::vector<std::string> liveKeys_;
};

/// A copy of the prefab at `at`, renamed when `name` is not empty, as the game's spawners make
/// them (the prefab's rotation kept): the scenario's placing and its playing back. Null with
/// `error` when the prefab cannot be read or made.
Object* placePrefab(World& world, const std::string& prefab, vec3 at, const std::string& name, std::string& error);

}  // namespace ls
