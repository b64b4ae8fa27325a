// A recording of a run: everything that makes the run come out the same when it is played again.
// The world is single-threaded and draws from one seeded random source, so a run is reproduced
// exactly by its seed, its scene, the run settings and stored keys it started with, and what the
// input sources wrote each frame (keys, pointer, touches, tilt) together with the frame times. A
// recording ends with a hash of the final state, so playing it back can say whether it came out
// the same.
//
// The file ("LSREPLAY", a format number, the payload and its CRC-32) is compact binary; one from
// elsewhere is untrusted: every size is bounded and every value checked before it is used. This
// file knows nothing of the world: the recorder and the player translate.
#pragma once

#include "Codec.h"
#include "platform/Math.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ls {

/// How a run turned out, kept in the file so the best run can be chosen without playing it.
struct ReplayResult {
    std::int32_t distance = 0;
    std::int32_t coins = 0;
    std::int32_t closeCalls = 0;
    bool crashed = false;
    bool won = false;  // the level's target was reached
};

struct Recording {
    // 5: a state hash every second of frames, the run's own quit, header values held to the
    // ranges the command line allows.
    // 6: the same file as 5, but the world's random draws are our own (the same in every build)
    // and differ from those a 5 was made with, so a 5 would not play back the same.
    // 7: the same file as 6, but the simulation's sin, cos, exp and the rest are our own (the
    // same in every C library) and differ in a last bit here and there from those a 6 was made
    // with, so a 6 drifts within seconds.
    // 8: the objects a scenario placed during the run, each before the frame it came before.
    static constexpr std::uint16_t kFormat = 8;
    /// Limits on what a file may hold, and on what it may take to hold it in memory once read
    /// (a frame of one byte on disk takes a Frame, a key event of three an Input::Event).
    static constexpr size_t kMaxBytes = 64u << 20;
    static constexpr size_t kMaxLoadBytes = 256u << 20;
    static constexpr std::uint32_t kMaxFrames = 60u * 60 * 60 * 12;  // twelve hours at 60 frames a second
    static constexpr std::uint32_t kMaxStoredKeys = 4096;
    static constexpr std::uint32_t kMaxSettings = 256;
    static constexpr std::uint32_t kMaxEventsPerFrame = 4096;
    static constexpr size_t kMaxText = kMaxReplayText;
    static constexpr std::uint32_t kMaxHostAnswers = 1u << 20;
    static constexpr std::uint32_t kMaxHostMessages = 1u << 20;
    static constexpr std::uint32_t kMaxPlacements = 1u << 16;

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
    // Copies of prefabs a scenario placed into the world (not input, so played back as they
    // were made): before frame `frame` (the frame count then), at `at`, renamed when `name` is
    // given. The prefab is a data file under prefabs/ (checked when read).
    struct Placement {
        std::uint32_t frame = 0;
        std::string prefab;
        vec3 at{0};
        std::string name;
    };
    std::vector<Placement> placements;
    /// Whether a recording may name this prefab: a .json under prefabs/, with no way out of it.
    static bool placeablePrefab(const std::string& path);
    // Frames (from 0) at which the last run began, at which its rider crashed and at which it
    // ended (its results were shown or its level was won), if they did.
    std::optional<std::uint32_t> runStart, crash, runEnd;
    ReplayResult result;
    // Where the last run's bike was (x, z) after each of its frames from the first in which it
    // moved off (a run waits for the player to start it): the ghost rides it.
    static constexpr float kMovedOff = 0.5f;  // metres along the road that count as moving off
    std::vector<vec2> track;
    std::uint64_t finalHash = 0;
    // The state hash after every `checkpointEvery` frames (after frame k·every − 1, k from 1), so
    // a replay that goes its own way names the first frame at which it differed.
    static constexpr std::uint32_t kCheckpointEvery = 60;
    std::uint32_t checkpointEvery = kCheckpointEvery;
    std::vector<std::uint64_t> checkpoints;
    // The run itself asked to quit (the menu's quit, the host's exitGame): a replay ends there too.
    bool quit = false;

    std::string encode() const;
    /// Reads a file's bytes; false with one line naming `name` and what is wrong.
    bool decode(const std::string& bytes, const std::string& name, std::string& error);
    bool load(const std::string& path, std::string& error);
    /// Replaces the file at `path` whole (see AtomicFile), so a reader never sees half of it.
    bool save(const std::string& path, std::string& error) const;

private:
    void encodeStart(ReplayWriter& w) const;
    void encodeFrames(ReplayWriter& w) const;
    void encodeHost(ReplayWriter& w) const;
    void encodePlacements(ReplayWriter& w) const;
    void encodeOutcome(ReplayWriter& w) const;
    void decodeStart(ReplayReader& r);
    void decodeFrames(ReplayReader& r);
    void decodeHost(ReplayReader& r);
    void decodePlacements(ReplayReader& r);
    void decodeOutcome(ReplayReader& r);
};

}  // namespace ls
