// Recordings of runs and playing them back. The world is single-threaded and draws from one seeded
// random source, so a run is reproduced exactly by its seed, its scene, the run settings and stored
// keys it started with, and what the input sources wrote each frame (keys, pointer, touches, tilt)
// together with the frame times. A recording ends with a hash of the final state, so playing it
// back can say whether it came out the same.
//
// The file ("LSREPLAY", a format number, the payload and its CRC-32) is compact binary; one from
// elsewhere is untrusted: every size is bounded and every value checked before it is used.
#pragma once

#include "platform/Reflection.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ls {

class World;
class Object;
class SettingsStore;

/// How a run turned out, kept in the file so the best run can be chosen without playing it.
struct ReplayResult {
    std::int32_t distance = 0;
    std::int32_t coins = 0;
    std::int32_t closeCalls = 0;
    bool crashed = false;
    bool won = false;  // the level's target was reached
};

struct Recording {
    static constexpr std::uint16_t kFormat = 4;
    /// Limits on what a file may hold.
    static constexpr size_t kMaxBytes = 64u << 20;
    static constexpr std::uint32_t kMaxFrames = 60u * 60 * 60 * 12;  // twelve hours at 60 frames a second
    static constexpr std::uint32_t kMaxStoredKeys = 4096;
    static constexpr std::uint32_t kMaxSettings = 256;
    static constexpr std::uint32_t kMaxEventsPerFrame = 4096;
    static constexpr size_t kMaxText = 255;
    static constexpr std::uint32_t kMaxHostAnswers = 1u << 20;
    static constexpr std::uint32_t kMaxHostMessages = 1u << 20;

    struct Frame {
        float dt = 0;
        Input::Written input;
        std::optional<bool> focus;              // the window lost or regained its focus before it
        std::optional<std::pair<int, int>> screen;  // the screen changed size before it
    };

    std::uint64_t seed = 1;
    std::int32_t scene = 0;
    // The run settings it started with.
    std::int32_t environment = 0, level = 1, quads = 0;
    bool endless = false, timed = false, fuel = false, music = true;
    std::string preferences;
    float tiltSensitivity = 1, tiltNeutral = 0;
    std::int32_t width = 1280, height = 720;
    bool desktopHost = false;
    std::map<std::string, std::int32_t> store;
    // The player's own settings (steering, dead zone, camera, quality, keys …) as settings-file
    // values: they change how input steers and what the camera sees.
    std::map<std::string, std::string> settings;
    std::vector<Frame> frames;
    // What the host answered, in the order it was asked (the language, the kind of ads …), and the
    // messages it sent, each with the frame that delivered it: a replay on another machine or
    // locale hears the same.
    struct HostAnswer {
        std::string method;
        std::int32_t value = 0;
    };
    struct HostMessage {
        std::uint32_t frame = 0;
        HostBridge::Message message;
    };
    std::vector<HostAnswer> hostAnswers;
    std::vector<HostMessage> hostMessages;
    // Frames (from 0) at which the last run began, at which its rider crashed and at which it
    // ended (its results were shown or its level was won), if they did.
    std::optional<std::uint32_t> runStart, crash, runEnd;
    ReplayResult result;
    // Where the last run's bike was (x, z) after each of its frames from the first in which it
    // moved off (a run waits for the player to start it): the ghost rides it.
    static constexpr float kMovedOff = 0.5f;  // metres along the road that count as moving off
    std::vector<vec2> track;
    std::uint64_t finalHash = 0;

    std::string encode() const;
    /// Reads a file's bytes; false with one line naming `name` and what is wrong.
    bool decode(const std::string& bytes, const std::string& name, std::string& error);
    bool load(const std::string& path, std::string& error);
    /// Writes the file next to its place and moves it there, so a reader never sees half of it.
    bool save(const std::string& path, std::string& error) const;
};

/// A hash of what a run's outcome is made of: every object's name, activity and position, the run's
/// counters, the stored keys and the clock. Reading it changes nothing.
std::uint64_t stateHash(World& world);

/// Whether the game speaks Chinese now (the language its texts are in), for the texts drawn over a
/// run: the ghost's line and the replay viewer's bar.
bool chineseInUse();

/// Whether an object is one of those only drawn over a run (the ghost, the replay viewer's
/// controls): the state hash and the run leave them out.
bool drawnOnly(const Object& o);

/// The host a run talks to. It passes every call on to the run's own host and notes the answers
/// and the messages into a recording; while a recording is played back it gives the recorded
/// answers and messages instead (the own host still shows what it is asked to, its replies are
/// dropped).
class SessionHost : public HostBridge {
public:
    explicit SessionHost(std::unique_ptr<HostBridge> own);
    /// Notes into `rec` from now on (nullptr: notes nothing).
    void recordInto(Recording* rec) { recording_ = rec; }
    /// Answers from `rec` from its start; `frameNow` tells the frame being run (nullptr: live again).
    void playBack(const Recording* rec, std::function<std::uint32_t()> frameNow);
    /// The run's own host (nullptr when there is none).
    HostBridge* own() const { return own_.get(); }

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    void openUrl(const std::string& url) override;
    void collectIncoming() override;

private:
    std::unique_ptr<HostBridge> own_;
    Recording* recording_ = nullptr;
    const Recording* playing_ = nullptr;
    std::function<std::uint32_t()> frameNow_;
    size_t answerAt_ = 0, messageAt_ = 0;
};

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

/// Plays a recording back into a world: before each frame it gives the frame's time and, through
/// the input, exactly what was written then. Live input is set aside (the viewer reads its keys).
class Player {
public:
    /// Gives the recorded host answers through `host` when it is given.
    Player(World& world, Recording rec, SessionHost* host = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Writes the recorded starting state (run settings, player settings, stored keys, tilt) into the
    /// world; call before the scene loads. Hands back the store that was in place.
    std::unique_ptr<SettingsStore> prepare();
    bool done() const { return next_ >= rec_.frames.size(); }
    std::uint32_t frame() const { return std::uint32_t(next_); }
    /// The next frame's time; applies the focus and screen changes recorded before it.
    float beforeFrame();
    const Recording& recording() const { return rec_; }
    /// The keys that went down live in the last frame (a window's viewer controls).
    const std::vector<std::string>& liveKeys() const { return liveKeys_; }
    /// The pointer and touch presses and releases that came live in the last frame.
    const std::vector<Input::Event>& livePointer() const { return livePointer_; }

private:
    void resizeTo(int w, int h);
    World& world_;
    Recording rec_;
    SessionHost* host_;
    std::vector<Input::Event> livePointer_;
    size_t next_ = 0;
    bool replaying_ = false;
    std::vector<std::string> liveKeys_;
};

/// Where the last and best runs are kept: `dir`/last-<environment>-<mode>.lsr and best-….lsr.
std::string keptReplayPath(const std::string& dir, const std::string& which, int environment, int mode);
/// $XDG_DATA_HOME/lanesplitter/replays (or ~/.local/share/…); "" when neither is set.
std::string defaultReplaysDir();
/// Keeps `rec` as the last run of its environment and mode, and as the best when it went farther
/// than the best kept (or none is kept, or that one cannot be read). Problems go to `error`.
bool keepRun(const Recording& rec, const std::string& dir, std::string& error);

}  // namespace ls
