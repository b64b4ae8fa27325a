/*
 * Packs a whole recording into one checksummed block of bytes and rebuilds it from such a block.
 * The file is a head (magic, format, payload length), the payload and a CRC-32 of the payload.
 * Each encode step has a decode step that must read the same fields in the same order, and the
 * frames come before the host, outcome and placement parts because those are checked against the
 * number of frames. Frames are stored as differences from the one before. Decoding fills the
 * object's own fields, and a failure leaves it as a fresh Recording.
 */
#include "Recording.h"

#include "Options.h"
#include "core/RunSettings.h"
#include "platform/AtomicFile.h"

#include <cstring>

namespace ls {

namespace {

constexpr char kMagic[8] = {'L', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
// 8 + 2 + 4 = 14 bytes; with the four of the closing CRC, no replay is shorter than 18.
constexpr size_t kHeadBytes = sizeof kMagic + 2 + 4;  // magic, format, payload length
// Bounds of recorded values: frame times (a stalled window reports long ones), tilt.
constexpr float kMaxDt = 60.0f;
constexpr float kMaxTilt = 100.0f;
constexpr int kMaxScreen = 16384;
constexpr int kVehicles = 3;  // RunSettings::Quads, the vehicle model chosen

// What a frame's flags byte says follows it.
enum : std::uint8_t {
    // The values following the byte come in the order of these bits. A frame with flags 5 (kDt and
    // kAccY) holds a time and then the y tilt. All eight bits are taken, so another optional field
    // would need a change of format.
    kDt = 1, kAccX = 2, kAccY = 4, kAccZ = 8, kState = 16, kEvents = 32, kScreen = 64, kFocus = 128
};

// Each frame holds only what changed since the one before it (events are never carried over).
void carryOver(Recording::Frame& into, const Recording::Frame& from) {
    // Events, screen and focus are left out on purpose: they happen in one frame, and carrying
    // them over would make them happen again in the next.
    into.dt = from.dt;
    into.input.acceleration = from.input.acceleration;
    into.input.orientation = from.input.orientation;
    into.input.stickX = from.input.stickX;
    into.input.directAcceleration = from.input.directAcceleration;
}

// The carried values are compared with the previous frame's and flagged when they differ. Events,
// screen and focus are flagged when the frame has them, whatever came before.
std::uint8_t frameFlags(const Recording::Frame& f, const Recording::Frame& last) {
    const Input::Written& in = f.input;
    const Input::Written& was = last.input;
    std::uint8_t flags = 0;
    if (f.dt != last.dt) flags |= kDt;
    if (in.acceleration.x != was.acceleration.x) flags |= kAccX;
    if (in.acceleration.y != was.acceleration.y) flags |= kAccY;
    if (in.acceleration.z != was.acceleration.z) flags |= kAccZ;
    if (in.orientation != was.orientation || in.stickX != was.stickX || in.directAcceleration != was.directAcceleration) flags |= kState;
    if (!in.events.empty()) flags |= kEvents;
    if (f.screen) flags |= kScreen;
    if (f.focus) flags |= kFocus;
    return flags;
}

// `flags` must come from frameFlags for this same frame: the screen and focus are dereferenced on
// the strength of their bits alone. The order of the fields here is the order decodeFrame reads.
void encodeFrame(ReplayWriter& w, const Recording::Frame& f, std::uint8_t flags) {
    const Input::Written& in = f.input;
    w.u8(flags);
    if (flags & kDt) w.f32(f.dt);
    if (flags & kAccX) w.f32(in.acceleration.x);
    if (flags & kAccY) w.f32(in.acceleration.y);
    if (flags & kAccZ) w.f32(in.acceleration.z);
    if (flags & kState) {
        // The orientation takes the low three bits and direct acceleration bit 8, so orientation 3
        // with direct acceleration is stored as 11.
        w.u8(std::uint8_t(int(in.orientation) | (in.directAcceleration ? 8 : 0)));
        w.f32(in.stickX);
    }
    if (flags & kEvents) {
        w.varint(in.events.size());
        for (auto& e : in.events) w.event(e);
    }
    if (flags & kScreen) {
        w.sint(f.screen->first);
        w.sint(f.screen->second);
    }
    if (flags & kFocus) w.u8(*f.focus ? 1 : 0);
}

// `f` must arrive holding the previous frame's carried values, since a field whose flag is clear
// is not touched here. `first` is true for frame 0 only.
void decodeFrame(ReplayReader& r, Recording::Frame& f, bool first) {
    // Charged before anything is read, because a frame of a single byte on disk still takes a
    // whole Frame in memory.
    r.spend(sizeof(Recording::Frame));
    std::uint8_t flags = r.u8();
    if (flags & kDt) f.dt = r.f32(0, kMaxDt, "a frame time");
    if (flags & kAccX) f.input.acceleration.x = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
    if (flags & kAccY) f.input.acceleration.y = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
    if (flags & kAccZ) f.input.acceleration.z = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
    if (flags & kState) {
        std::uint8_t s = r.u8();
        // The low three bits can hold more than there are orientations, so they are checked before
        // the cast; above 15, bits with no meaning are set.
        if ((s & 7) > int(DeviceOrientation::FaceDown) || s > 15) throw BadReplay{"the device orientation is out of range"};
        f.input.orientation = DeviceOrientation(s & 7);
        f.input.directAcceleration = s & 8;
        f.input.stickX = r.f32(-1, 1, "the stick");
    }
    if (flags & kEvents) {
        size_t n = size_t(r.varintUpTo(Recording::kMaxEventsPerFrame, "the number of input events"));
        for (size_t e = 0; e < n; ++e) {
            r.spend(sizeof(Input::Event));
            f.input.events.push_back(r.event());
            // The event itself was charged before it was read; the length of its key name is known
            // only now.
            r.spend(f.input.events.back().key.size());
        }
    }
    if (flags & kScreen) {
        int sw = r.int32("a screen width"), sh = r.int32("a screen height");
        if (sw < 1 || sw > kMaxScreen || sh < 1 || sh > kMaxScreen) throw BadReplay{"a screen size is out of range"};
        f.screen = std::make_pair(sw, sh);
    }
    if (flags & kFocus) f.focus = r.flag("a focus change");
    // Time may stand still in later frames, but a recording cannot begin with a frame of zero
    // time.
    if (first && f.dt == 0) throw BadReplay{"a frame time is out of range"};
}

}  // namespace

// --- writing ---------------------------------------------------------------------------------------

void Recording::encodeStart(ReplayWriter& w) const {
    w.fixed(seed, 8);
    w.sint(scene);
    w.sint(environment);
    w.sint(level);
    w.sint(quads);
    // One bit each: endless 1, timed 2, fuel 4, music 8. An endless run with music is stored as 9.
    w.u8(std::uint8_t(endless | timed << 1 | fuel << 2 | music << 3));
    w.text(preferences);
    w.f32(tiltSensitivity);
    w.f32(tiltNeutral);
    w.sint(width);
    w.sint(height);
    w.u8(desktopHost ? 1 : 0);
    w.varint(store.size());
    for (auto& [k, v] : store) {
        w.text(k);
        w.sint(v);
    }
    w.varint(settings.size());
    for (auto& [k, v] : settings) {
        w.text(k);
        w.text(v);
    }
}

void Recording::encodeFrames(ReplayWriter& w) const {
    w.varint(frames.size());
    // The first frame is compared with a default Frame, and decodeFrames starts from the same one.
    // Changing the defaults of Frame would therefore change what existing files decode to.
    Frame last;
    for (const Frame& f : frames) {
        encodeFrame(w, f, frameFlags(f, last));
        carryOver(last, f);
    }
}

void Recording::encodeHost(ReplayWriter& w) const {
    w.varint(hostAnswers.size());
    for (auto& a : hostAnswers) {
        w.text(a.method.substr(0, kMaxText));
        w.sint(a.value);
    }
    w.varint(hostMessages.size());
    for (auto& m : hostMessages) {
        w.varint(m.frame);
        w.text(m.message.object.substr(0, kMaxText));
        w.text(m.message.method.substr(0, kMaxText));
        // The cut counts bytes and may split a character of several bytes. The reader tests this
        // text byte by byte, so a split character does not make it refuse the file.
        w.text(m.message.arg.substr(0, kMaxText));
    }
}

void Recording::encodePlacements(ReplayWriter& w) const {
    w.varint(placements.size());
    for (auto& p : placements) {
        w.varint(p.frame);
        w.text(p.prefab.substr(0, kMaxText));
        w.f32(p.at.x);
        w.f32(p.at.y);
        w.f32(p.at.z);
        w.text(p.name.substr(0, kMaxText));
    }
}

void Recording::encodeOutcome(ReplayWriter& w) const {
    w.optionalFrame(runStart);
    w.optionalFrame(crash);
    w.optionalFrame(runEnd);
    w.sint(result.distance);
    w.sint(result.coins);
    w.sint(result.closeCalls);
    // Crashed is 1, won is 2 and quit is 4: a crash in a session that was then quit gives 5.
    w.u8(std::uint8_t((result.crashed ? 1 : 0) | (result.won ? 2 : 0) | (quit ? 4 : 0)));
    w.varint(track.size());
    for (const vec2& p : track) {
        w.f32(p.x);
        w.f32(p.y);
    }
    // Written ahead of the hashes because the reader divides by it to learn how many there may be.
    w.varint(checkpointEvery);
    w.varint(checkpoints.size());
    for (std::uint64_t h : checkpoints) w.fixed(h, 8);
    w.fixed(finalHash, 8);
}

// The payload is built on its own first, since its length goes in front of it and its checksum
// behind. The checksum does not cover the head. A new part, or a new order of these calls, must be
// matched in decode.
std::string Recording::encode() const {
    ReplayWriter w;
    encodeStart(w);
    encodeFrames(w);
    encodeHost(w);
    encodeOutcome(w);
    encodePlacements(w);

    ReplayWriter file;
    file.out.assign(kMagic, sizeof kMagic);
    file.fixed(kFormat, 2);
    file.fixed(w.out.size(), 4);
    file.out += w.out;
    file.fixed(crc32(w.out.data(), w.out.size()), 4);
    return file.out;
}

// --- reading ---------------------------------------------------------------------------------------

void Recording::decodeStart(ReplayReader& r) {
    seed = r.fixed(8);
    // The ranges the command line allows: the game's arithmetic on them (a level's coin target,
    // a scene's index) is sized for those.
    scene = r.int32In(0, kMaxSceneIndex, "the scene");
    environment = r.int32("the environment");
    if (environment < 0 || environment >= kEnvironmentCount) throw BadReplay{"the environment is out of range"};
    // A run begun from the menu has level 0 until one is chosen.
    level = r.int32In(0, kMaxLevel, "the level");
    quads = r.int32In(0, kVehicles - 1, "the vehicle");
    std::uint8_t modes = r.u8();
    // Four bits are in use, so a value above 15 was not written by encodeStart.
    if (modes > 15) throw BadReplay{"the run settings are out of range"};
    endless = modes & 1;
    timed = modes & 2;
    fuel = modes & 4;
    music = modes & 8;
    preferences = r.text("the level-progress key");
    tiltSensitivity = r.f32(0, 10, "the tilt sensitivity");
    tiltNeutral = r.f32(-1, 1, "the tilt neutral");
    width = r.int32("the screen width");
    height = r.int32("the screen height");
    if (width < 1 || width > kMaxScreen || height < 1 || height > kMaxScreen) throw BadReplay{"the screen size is out of range"};
    desktopHost = r.flag("the host");
    size_t keys = size_t(r.varintUpTo(kMaxStoredKeys, "the number of stored keys"));
    for (size_t k = 0; k < keys; ++k) {
        std::string key = r.text("a stored key");
        // A key that appears twice keeps its last value; the settings below behave the same way.
        store[key] = r.int32("a stored value");
    }
    size_t set = size_t(r.varintUpTo(kMaxSettings, "the number of settings"));
    for (size_t k = 0; k < set; ++k) {
        std::string key = r.text("a setting's name");
        settings[key] = r.text("a setting's value");
    }
}

void Recording::decodeFrames(ReplayReader& r) {
    // Every frame takes at least its flags byte.
    const size_t count = r.count(kMaxFrames, "the number of frames");
    frames.reserve(count);
    Frame last;
    for (size_t k = 0; k < count; ++k) {
        Frame f;
        // `f` starts from the previous frame's values and decodeFrame overwrites the flagged ones.
        // If frame 0 sets a time of 0.016 and frame 1 has kDt clear, frame 1 gets 0.016 as well.
        // The second carryOver hands the result on to the next frame.
        carryOver(f, last);
        decodeFrame(r, f, k == 0);
        carryOver(last, f);
        frames.push_back(std::move(f));
    }
}

void Recording::decodeHost(ReplayReader& r) {
    const size_t answers = r.count(kMaxHostAnswers, "the number of host answers");
    hostAnswers.reserve(answers);
    for (size_t k = 0; k < answers; ++k) {
        HostAnswer a;
        a.method = r.text("a host question");
        a.value = r.int32("a host answer");
        r.spend(sizeof a + a.method.size());
        hostAnswers.push_back(std::move(a));
    }
    const size_t messages = r.count(kMaxHostMessages, "the number of host messages");
    hostMessages.reserve(messages);
    for (size_t k = 0; k < messages; ++k) {
        HostMessage m;
        // A message belongs to a recorded frame, so the last index is the limit; without frames
        // only 0 is accepted.
        m.frame = std::uint32_t(r.varintUpTo(frames.empty() ? 0 : frames.size() - 1, "a host message's frame"));
        // Messages may share a frame, but the frame numbers never go down.
        if (!hostMessages.empty() && m.frame < hostMessages.back().frame) throw BadReplay{"the host messages are out of order"};
        m.message.object = r.text("a host message's receiver");
        m.message.method = r.text("a host message");
        // The one text in the file that may go beyond ASCII.
        m.message.arg = r.text("a host message's text", true);
        r.spend(sizeof m + m.message.object.size() + m.message.method.size() + m.message.arg.size());
        hostMessages.push_back(std::move(m));
    }
}

bool Recording::placeablePrefab(const std::string& path) {
    // "prefabs/" and ".json" are 13 characters together, so 14 asks for a name of at least one, as
    // in prefabs/a.json. The length is tested before the last comparison, which would otherwise
    // count back past the start of a short path.
    if (path.rfind("prefabs/", 0) != 0 || path.size() < 14 || path.compare(path.size() - 5, 5, ".json") != 0) return false;
    // Only plain names between the slashes: no "..", no empty part, no backslash.
    for (size_t at = 0; at <= path.size();) {
        // Without a further slash the part runs to the end of the path, and `at` then lands one
        // past the size, which ends the loop. In prefabs/x/../a.json the third part is ".." and
        // the path is refused.
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
        at = slash + 1;
    }
    return true;
}

void Recording::decodePlacements(ReplayReader& r) {
    const size_t count = r.count(kMaxPlacements, "the number of placed objects");
    placements.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        Placement p;
        // One more than a host message may have: Recorder notes the number of frames so far, so an
        // object placed after the last frame holds frames.size() itself.
        p.frame = std::uint32_t(r.varintUpTo(frames.size(), "a placed object's frame"));
        if (!placements.empty() && p.frame < placements.back().frame) throw BadReplay{"the placed objects are out of order"};
        p.prefab = r.text("a placed object's prefab");
        if (!placeablePrefab(p.prefab)) throw BadReplay{"a placed object's prefab is not a prefab file"};
        const float x = r.f32(-kMaxReplayPoint, kMaxReplayPoint, "a placed object's position");
        const float y = r.f32(-kMaxReplayPoint, kMaxReplayPoint, "a placed object's position");
        p.at = {x, y, r.f32(-kMaxReplayPoint, kMaxReplayPoint, "a placed object's position")};
        p.name = r.text("a placed object's name");
        r.spend(sizeof p + p.prefab.size() + p.name.size());
        placements.push_back(std::move(p));
    }
}

void Recording::decodeOutcome(ReplayReader& r) {
    runStart = r.optionalFrame(frames.size());
    crash = r.optionalFrame(frames.size());
    runEnd = r.optionalFrame(frames.size());
    result.distance = r.int32("the distance");
    result.coins = r.int32("the coins");
    result.closeCalls = r.int32("the close calls");
    const std::uint8_t outcome = r.u8();
    if (outcome > 7) throw BadReplay{"the run's outcome is out of range"};
    result.crashed = outcome & 1;
    result.won = outcome & 2;
    quit = outcome & 4;
    // Recorder adds at most one point a frame, so the track cannot be longer than the frames.
    size_t points = size_t(r.varintUpTo(frames.size(), "the length of the track"));
    // A point is two floats of four bytes, so 20 bytes left can hold 2 points. count() would not
    // do here, as it asks for only one byte an entry. This and the charge come before the memory
    // is reserved.
    if (points > r.left() / 8) throw BadReplay{"it ends in the middle"};
    r.spend(points * sizeof(vec2));
    track.reserve(points);
    for (size_t k = 0; k < points; ++k) {
        const float x = r.f32(-kMaxReplayPoint, kMaxReplayPoint, "a point of the track");
        // The second number is the bike's z, not its height, and has a far wider range than x.
        track.push_back({x, r.f32(-1e9f, 1e9f, "a point of the track")});
    }
    checkpointEvery = std::uint32_t(r.varintUpTo(kMaxFrames, "the frames between state hashes"));
    // Must come before the next line, which divides by it.
    if (checkpointEvery == 0) throw BadReplay{"the frames between state hashes are out of range"};
    // A hash is noted at each full multiple: 1000 frames with one every 300 allow at most 3.
    const size_t hashes = size_t(r.varintUpTo(frames.size() / checkpointEvery, "the number of state hashes"));
    if (hashes > r.left() / 8) throw BadReplay{"it ends in the middle"};
    r.spend(hashes * sizeof(std::uint64_t));
    checkpoints.reserve(hashes);
    for (size_t k = 0; k < hashes; ++k) checkpoints.push_back(r.fixed(8));
    finalHash = r.fixed(8);
}

// Returns false with the reason in `error`, starting with `name`. The tests go from the outside
// in, so that each message fits its case: the magic, the shortest size, the format, the length,
// the checksum and at last the fields.
bool Recording::decode(const std::string& bytes, const std::string& name, std::string& error) {
    *this = Recording{};
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = name + ": not a Lane Splitter replay";
        return false;
    }
    // Also keeps the subtraction in the length test below from wrapping under zero.
    if (bytes.size() < kHeadBytes + 4) {
        error = name + ": the replay is damaged (cut short)";
        return false;
    }
    // These head reads stand outside the try block. They cannot throw, because the size test above
    // guarantees all 14 bytes of the head.
    ReplayReader head{bytes, sizeof kMagic, bytes.size()};
    const std::uint16_t format = std::uint16_t(head.fixed(2));
    if (format != kFormat) {
        error = name + ": a replay of format " + std::to_string(format) +
                (format > kFormat ? ", made by a newer version of the game" : ", made by an older version of the game") +
                " (this one reads format " + std::to_string(kFormat) + ")";
        return false;
    }
    const size_t length = size_t(head.fixed(4));  // four bytes: fits a size on every target
    // The length must match exactly: a file of 118 bytes has to state 100. The checksum is then
    // known to be the last four bytes.
    if (length != bytes.size() - kHeadBytes - 4) {
        error = name + ": the replay is damaged (" +
                (length > bytes.size() - kHeadBytes - 4 ? std::string("cut short") : std::string("followed by stray bytes")) + ")";
        return false;
    }
    const std::uint32_t stored = std::uint32_t(ReplayReader{bytes, kHeadBytes + length, bytes.size()}.fixed(4));
    if (stored != crc32(bytes.data() + kHeadBytes, length)) {
        error = name + ": the replay is damaged (its checksum does not match)";
        return false;
    }
    try {
        // The reader ends where the payload does, so no field can run on into the checksum.
        ReplayReader r{bytes, kHeadBytes, kHeadBytes + length};
        // Until this is set the budget is SIZE_MAX, which limits nothing; it has to come before
        // the first decode step.
        r.budget = kMaxLoadBytes;
        decodeStart(r);
        decodeFrames(r);
        decodeHost(r);
        decodeOutcome(r);
        decodePlacements(r);
        // The length matched the file, but the fields may still use less than the payload holds.
        if (r.at != r.end) throw BadReplay{"stray bytes follow the recording"};
    } catch (const BadReplay& b) {
        error = name + ": the replay is damaged (" + b.why + ")";
        // Replaces the message just set, since such a file may be whole. The shift turns bytes
        // into MiB.
        if (b.tooCostly)
            error = name + ": it would take more than " + std::to_string(kMaxLoadBytes >> 20) + " MiB to load; not a replay this game wrote";
        *this = Recording{};
        return false;
    }
    return true;
}

// --- files -----------------------------------------------------------------------------------------

bool Recording::load(const std::string& path, std::string& error) {
    // Only a regular file is read, and never waited on: a FIFO or a device planted among the kept
    // runs would otherwise hold the game thread at a run's start or end.
    std::string bytes;
    // Files above kMaxBytes are turned away by the read, before any decoding; `error` then comes
    // from there.
    if (!AtomicFile::read(path, bytes, error, nullptr, kMaxBytes)) return false;
    return decode(bytes, path, error);
}

bool Recording::save(const std::string& path, std::string& error) const {
    // Only a regular file (or nothing) at the path is replaced, and the temporary it is written
    // under is a new file of its own: a device, a FIFO or a planted link is never written through.
    return AtomicFile::write(path, encode(), error);
}

}  // namespace ls
