/*
 * Turns a played run into a compact checked file and back, and feeds such a file to the game in
 * place of live input. Recorder hooks the world's input, focus and host calls and adds one Frame
 * per written input; encode packs the result as a versioned header, a payload and a checksum, and
 * decode refuses whatever is out of bounds. Player first puts the recorded settings and store in
 * place with prepare, then beforeFrame steps through the frames while SessionHost repeats the
 * recorded host answers and messages. Recorder and Player use the same single input hook, so a
 * Recorder has to be paused while a Player is attached.
 */
#include "Replay.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "i18n/LanguageManager.h"
#include "platform/Config.h"
#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "Ghost.h"
#include "ReplayViewer.h"
#include "hud/EndScoreDisplayer.h"
#include "run/GamePlayController.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ls {

namespace {

// Written without a terminator, hence the char array and sizeof rather than a string.
constexpr char kMagic[8] = {'L', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Comes to 14 bytes. With the four-byte checksum behind the payload, a file is 18 bytes longer
// than its payload.
constexpr size_t kHeadBytes = sizeof kMagic + 2 + 4;  // magic, format, payload length
// Bounds of recorded values: frame times (a stalled window reports long ones), tilt, pointers.
constexpr float kMaxDt = 60.0f;
constexpr float kMaxTilt = 100.0f;
// Bounds pointer positions and also the x of the track's points.
constexpr float kMaxPoint = 1e6f;
constexpr int kMaxScreen = 16384;

// The key names a frame may hold, by one-byte code; any other name is written out (code 255).
const std::vector<std::string>& keyTable() {
    // The position in this list is the code stored in files: Escape is 0, A is 9, the digit 0 is
    // 35, F1 is 45 and F12 is 56. Inserting or reordering names would give old recordings other
    // keys; a name added at the end leaves the existing codes as they are.
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t{"Escape", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "RightControl", "Return", "Tab"};
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) t.emplace_back(1, c);
        for (int f = 1; f <= 12; ++f) t.push_back("F" + std::to_string(f));
        return t;
    }();
    return table;
}
// Lies far above the last table code, 56, so a written-out name cannot be mistaken for a table
// entry.
constexpr std::uint8_t kNamedKey = 255;

// The common reflected CRC-32, as zlib computes it: the text 123456789 gives 0xCBF43926. The table
// is built on the first call and holds the effect of each possible byte, so the loop below takes
// one lookup per byte instead of eight shifts.
std::uint32_t crc32(const char* data, size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ std::uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- writing ---------------------------------------------------------------------------------------

struct Writer {
    // Appends to a growing byte string and cannot fail. It checks no ranges: values that Reader
    // would refuse are written all the same, so callers keep to the limits.
    std::string out;
    void u8(std::uint8_t v) { out.push_back(char(v)); }
    // Lowest byte first whatever the machine's own order: fixed(0x0102, 2) writes 02 01.
    void fixed(std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) out.push_back(char((v >> (8 * k)) & 0xFF));
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
    // its low seven bits are 0x2C, plus 0x80, then 300 >> 7 = 2. Zero still takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(char((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.push_back(char(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2,
    // 2 become 0, 1, 2, 3, 4. Without it -1 would take ten bytes.
    void sint(std::int64_t v) { varint((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    // The exact bits are kept, not a rounded decimal, because the simulation must get the same
    // number again to run the same way.
    void f32(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        fixed(b, 4);
    }
    // A length and then the raw bytes, with no terminator. Nothing is cut here; Reader::text takes
    // at most Recording::kMaxText bytes.
    void text(const std::string& s) {
        varint(s.size());
        out += s;
    }
};

// What a frame's flags byte says follows it.
enum : std::uint8_t {
    // The first five bits mean that a value differs from the frame before, and without the bit the
    // old value goes on. The last three mean that something happened in this frame, and nothing is
    // carried over when they are missing. The values follow in the order of the bits, lowest
    // first.
    kDt = 1, kAccX = 2, kAccY = 4, kAccZ = 8, kState = 16, kEvents = 32, kScreen = 64, kFocus = 128
};

// Writes the kind byte, then what that kind needs: a key code or name for keys, a finger id and a
// point for touches, a point alone for the rest. readEvent has to branch on the kinds in the same
// way, since nothing in the bytes tells the layouts apart.
void writeEvent(Writer& w, const Input::Event& e) {
    using K = Input::Event::Kind;
    w.u8(std::uint8_t(e.kind));
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) {
        const auto& t = keyTable();
        auto it = std::find(t.begin(), t.end(), e.key);
        if (it != t.end()) {
            w.u8(std::uint8_t(it - t.begin()));
        } else {
            w.u8(kNamedKey);
            w.text(e.key.substr(0, Recording::kMaxText));
        }
        return;
    }
    if (e.kind == K::TouchDown || e.kind == K::TouchMove || e.kind == K::TouchUp) w.sint(e.id);
    w.f32(e.p.x);
    w.f32(e.p.y);
}

// --- reading ---------------------------------------------------------------------------------------

struct Bad {
    // Thrown by the reading helpers and caught in Recording::decode, which puts the file's name
    // before the reason. It does not leave this file.
    std::string why;
};

// Walks over bytes it does not own, from at up to but not including end, so the string must
// outlive it. Each read goes through need or its own check first, which keeps at from passing end.
struct Reader {
    const std::string& in;
    size_t at = 0;
    size_t end = 0;
    void need(size_t n) {
        // Written as a subtraction because at + n could wrap round for a huge n, while end - at
        // cannot as long as at stays within end.
        if (end - at < n) throw Bad{"it ends in the middle"};
    }
    std::uint8_t u8() {
        need(1);
        return std::uint8_t(in[at++]);
    }
    std::uint64_t fixed(int bytes) {
        need(size_t(bytes));
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= std::uint64_t(std::uint8_t(in[at++])) << (8 * k);
        return v;
    }
    // Takes at most ten bytes. A tenth byte that still asks for more ends the loop and is refused,
    // so a run of high bytes cannot shift past 64 bits.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = u8();
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw Bad{"a number is too long"};
    }
    std::uint64_t varintUpTo(std::uint64_t most, const char* what) {
        std::uint64_t v = varint();
        if (v > most) throw Bad{std::string(what) + " is out of range"};
        return v;
    }
    // A number of entries, each at least a byte long: a count the rest cannot hold is refused
    // before anything is reserved for it.
    size_t count(std::uint64_t most, const char* what) {
        const size_t n = size_t(varintUpTo(most, what));
        if (n > end - at) throw Bad{"it ends in the middle"};
        return n;
    }
    std::int64_t sint() {
        std::uint64_t v = varint();
        // Undoes Writer::sint: 5 has its lowest bit set, so 2 is xored with -1 and gives -3.
        return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    }
    std::int32_t int32(const char* what) {
        std::int64_t v = sint();
        // Checked while still 64 bits wide; after the cast a value too large would have turned
        // into some other valid number.
        if (v < INT32_MIN || v > INT32_MAX) throw Bad{std::string(what) + " is out of range"};
        return std::int32_t(v);
    }
    float f32(float low, float high, const char* what) {
        std::uint32_t b = std::uint32_t(fixed(4));
        float f;
        std::memcpy(&f, &b, 4);
        // NaN fails both comparisons and would slip through the range test, so it needs the
        // isfinite check.
        if (!std::isfinite(f) || f < low || f > high) throw Bad{std::string(what) + " is out of range"};
        return f;
    }
    bool flag(const char* what) {
        std::uint8_t b = u8();
        // Refuses anything but 0 and 1, so each flag has just one spelling in a file.
        if (b > 1) throw Bad{std::string(what) + " is not a flag"};
        return b == 1;
    }
    // Names are plain printable ASCII; texts from the host may be in any language (UTF-8 bytes).
    std::string text(const char* what, bool anyLanguage = false) {
        size_t n = size_t(varintUpTo(Recording::kMaxText, what));
        need(n);
        std::string s = in.substr(at, n);
        at += n;
        // The bytes are taken as unsigned, since UTF-8 bytes would be negative in a signed char
        // and count as control characters. Control characters, line breaks among them, are refused
        // even where any language is allowed; the UTF-8 itself is not checked.
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F || (c > 0x7F && !anyLanguage)) throw Bad{std::string(what) + " holds a character that is not printable"};
        return s;
    }
};

Input::Event readEvent(Reader& r) {
    using K = Input::Event::Kind;
    std::uint8_t kind = r.u8();
    // Relies on TouchUp having the highest number among the kinds. A kind added behind it would be
    // refused here until this bound moves.
    if (kind > std::uint8_t(K::TouchUp)) throw Bad{"an input event is of an unknown kind"};
    Input::Event e{K(kind), {}, vec2(0), 0};
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) {
        std::uint8_t code = r.u8();
        if (code == kNamedKey) {
            e.key = r.text("a key name");
        } else {
            // Codes from the table's size up to 254 name nothing; the check must come before the
            // lookup below.
            if (code >= keyTable().size()) throw Bad{"a key code is unknown"};
            e.key = keyTable()[code];
        }
        return e;
    }
    // Other pointer events carry no id in the file and keep the 0 set above.
    if (e.kind == K::TouchDown || e.kind == K::TouchMove || e.kind == K::TouchUp) e.id = r.int32("a finger id");
    e.p.x = r.f32(-kMaxPoint, kMaxPoint, "a pointer position");
    e.p.y = r.f32(-kMaxPoint, kMaxPoint, "a pointer position");
    return e;
}

// Shifts the number by one so that 0 can mean none: no frame is written as 0, frame 0 as 1.
void writeOptionalFrame(Writer& w, const std::optional<std::uint32_t>& f) { w.varint(f ? std::uint64_t(*f) + 1 : 0); }

// The limit is the number of frames, not the last index, because of the shift by one: with 10
// frames a stored 10 is index 9, and 11 is refused. With no frames only none can be read.
std::optional<std::uint32_t> readOptionalFrame(Reader& r, size_t frames) {
    std::uint64_t v = r.varintUpTo(frames, "a frame number");
    if (v == 0) return std::nullopt;
    return std::uint32_t(v - 1);
}

// The 64-bit FNV-1a step: xor the byte in, then multiply. The result depends on the order of the
// bytes, so values have to be mixed in a fixed order.
void mix(std::uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t k = 0; k < n; ++k) {
        h ^= p[k];
        h *= 0x100000001B3ull;
    }
}
// Hashes the value's bytes as they lie in memory. It suits plain numbers and bools; a struct with
// padding or a pointer would give a different hash for equal contents.
template <class T>
void mixValue(std::uint64_t& h, const T& v) {
    mix(h, &v, sizeof v);
}
void mixText(std::uint64_t& h, const std::string& s) {
    // The length goes in first so that neighbouring texts cannot trade letters: "ab" then "c"
    // differs from "a" then "bc".
    mixValue(h, s.size());
    mix(h, s.data(), s.size());
}

}  // namespace

// The payload has no field names or tags, so decode must read exactly this order and these widths.
// A change to either one needs the same change in the other and a new kFormat, or older files
// would be read as something else.
std::string Recording::encode() const {
    Writer w;
    w.fixed(seed, 8);
    w.sint(scene);
    w.sint(environment);
    w.sint(level);
    w.sint(quads);
    // One bit for each mode: endless with music gives 1 + 8 = 9. decode refuses anything above 15.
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
    w.varint(frames.size());
    // Holds what a reader knows after the frames so far. Each frame is written as its differences
    // from this, so one that changes nothing and has no events costs a single zero byte.
    Frame last;
    for (const Frame& f : frames) {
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
        w.u8(flags);
        if (flags & kDt) w.f32(f.dt);
        if (flags & kAccX) w.f32(in.acceleration.x);
        if (flags & kAccY) w.f32(in.acceleration.y);
        if (flags & kAccZ) w.f32(in.acceleration.z);
        if (flags & kState) {
            // The orientation takes the low three bits and the direct-acceleration flag the
            // fourth: orientation 2 with the flag set is 10. The three fields of this group travel
            // together even when just one of them changed.
            w.u8(std::uint8_t(int(in.orientation) | (in.directAcceleration ? 8 : 0)));
            w.f32(in.stickX);
        }
        if (flags & kEvents) {
            w.varint(in.events.size());
            for (auto& e : in.events) writeEvent(w, e);
        }
        if (flags & kScreen) {
            w.sint(f.screen->first);
            w.sint(f.screen->second);
        }
        if (flags & kFocus) w.u8(*f.focus ? 1 : 0);
        // Only the carried values are copied. The events belong to their own frame and are never
        // compared, so copying them along would be wasted work.
        last.dt = f.dt;
        last.input.acceleration = in.acceleration;
        last.input.orientation = in.orientation;
        last.input.stickX = in.stickX;
        last.input.directAcceleration = in.directAcceleration;
    }
    w.varint(hostAnswers.size());
    for (auto& a : hostAnswers) {
        // Cut to the length the reader accepts; a single longer text would make decode refuse the
        // whole file.
        w.text(a.method.substr(0, kMaxText));
        w.sint(a.value);
    }
    w.varint(hostMessages.size());
    for (auto& m : hostMessages) {
        w.varint(m.frame);
        w.text(m.message.object.substr(0, kMaxText));
        w.text(m.message.method.substr(0, kMaxText));
        w.text(m.message.arg.substr(0, kMaxText));
    }
    writeOptionalFrame(w, runStart);
    writeOptionalFrame(w, crash);
    writeOptionalFrame(w, runEnd);
    w.sint(result.distance);
    w.sint(result.coins);
    w.sint(result.closeCalls);
    w.u8(std::uint8_t((result.crashed ? 1 : 0) | (result.won ? 2 : 0)));
    w.varint(track.size());
    for (const vec2& p : track) {
        w.f32(p.x);
        w.f32(p.y);
    }
    w.fixed(finalHash, 8);

    // The header and checksum are added last because both depend on the finished payload. The
    // checksum covers the payload alone; the magic, format and length are checked by their own
    // values.
    Writer file;
    file.out.assign(kMagic, sizeof kMagic);
    file.fixed(kFormat, 2);
    file.fixed(w.out.size(), 4);
    file.out += w.out;
    file.fixed(crc32(w.out.data(), w.out.size()), 4);
    return file.out;
}

bool Recording::decode(const std::string& bytes, const std::string& name, std::string& error) {
    *this = Recording{};
    // Also catches files shorter than the magic, among them an empty one, before memcmp looks at
    // eight bytes.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = name + ": not a Lane Splitter replay";
        return false;
    }
    // From here on the file holds at least a header and a checksum, so the subtractions from its
    // size below cannot wrap round.
    if (bytes.size() < kHeadBytes + 4) {
        error = name + ": the replay is damaged (cut short)";
        return false;
    }
    Reader head{bytes, sizeof kMagic, bytes.size()};
    try {
        std::uint16_t format = std::uint16_t(head.fixed(2));
        // Tested before the length and checksum, so that a file of another format is reported as
        // such and not as damaged.
        if (format != kFormat) {
            error = name + ": a replay of format " + std::to_string(format) +
                    (format > kFormat ? ", made by a newer version of the game" : ", which this version does not read") +
                    " (this one reads format " + std::to_string(kFormat) + ")";
            return false;
        }
        std::uint64_t length = head.fixed(4);
        // The length must fit exactly: a file of 100 bytes has to announce 82. This also places
        // the checksum inside the file for the read that follows.
        if (length != bytes.size() - kHeadBytes - 4) {
            error = name + ": the replay is damaged (" +
                    (length > bytes.size() - kHeadBytes - 4 ? std::string("cut short") : std::string("followed by stray bytes")) + ")";
            return false;
        }
        const std::uint32_t stored = std::uint32_t(Reader{bytes, kHeadBytes + length, bytes.size()}.fixed(4));
        if (stored != crc32(bytes.data() + kHeadBytes, length)) {
            error = name + ": the replay is damaged (its checksum does not match)";
            return false;
        }
        // A matching checksum says nothing about sensible values, so the payload is still read
        // with a range for each field. This reader ends where the checksum begins.
        Reader r{bytes, kHeadBytes, kHeadBytes + length};
        seed = r.fixed(8);
        scene = r.int32("the scene");
        if (scene < 0) throw Bad{"the scene is out of range"};
        environment = r.int32("the environment");
        if (environment < 0 || environment >= kEnvironmentCount) throw Bad{"the environment is out of range"};
        level = r.int32("the level");
        quads = r.int32("the vehicle");
        std::uint8_t modes = r.u8();
        if (modes > 15) throw Bad{"the run settings are out of range"};
        endless = modes & 1;
        timed = modes & 2;
        fuel = modes & 4;
        music = modes & 8;
        preferences = r.text("the level-progress key");
        tiltSensitivity = r.f32(0, 10, "the tilt sensitivity");
        tiltNeutral = r.f32(-1, 1, "the tilt neutral");
        width = r.int32("the screen width");
        height = r.int32("the screen height");
        if (width < 1 || width > kMaxScreen || height < 1 || height > kMaxScreen) throw Bad{"the screen size is out of range"};
        desktopHost = r.flag("the host");
        // Nothing is reserved for the keys, so the upper limit is enough: a number larger than the
        // data runs into the reader's end. A key that appears twice keeps its last value.
        size_t keys = size_t(r.varintUpTo(kMaxStoredKeys, "the number of stored keys"));
        for (size_t k = 0; k < keys; ++k) {
            std::string key = r.text("a stored key");
            store[key] = r.int32("a stored value");
        }
        size_t set = size_t(r.varintUpTo(kMaxSettings, "the number of settings"));
        for (size_t k = 0; k < set; ++k) {
            std::string key = r.text("a setting's name");
            settings[key] = r.text("a setting's value");
        }
        // Every frame takes at least its flags byte.
        const size_t count = r.count(kMaxFrames, "the number of frames");
        frames.reserve(count);
        Frame last;
        // Makes a first frame without a frame time come out as 0, which is refused at the end of
        // the loop.
        last.dt = 0;
        for (size_t k = 0; k < count; ++k) {
            Frame f;
            f.dt = last.dt;
            f.input.acceleration = last.input.acceleration;
            f.input.orientation = last.input.orientation;
            f.input.stickX = last.input.stickX;
            f.input.directAcceleration = last.input.directAcceleration;
            std::uint8_t flags = r.u8();
            if (flags & kDt) f.dt = r.f32(0, kMaxDt, "a frame time");
            if (flags & kAccX) f.input.acceleration.x = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
            if (flags & kAccY) f.input.acceleration.y = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
            if (flags & kAccZ) f.input.acceleration.z = r.f32(-kMaxTilt, kMaxTilt, "the tilt");
            if (flags & kState) {
                std::uint8_t s = r.u8();
                // The first test refuses numbers beyond the last orientation, which would make an
                // invalid enum value; the second refuses bits above the flag.
                if ((s & 7) > int(DeviceOrientation::FaceDown) || s > 15) throw Bad{"the device orientation is out of range"};
                f.input.orientation = DeviceOrientation(s & 7);
                f.input.directAcceleration = s & 8;
                f.input.stickX = r.f32(-1, 1, "the stick");
            }
            if (flags & kEvents) {
                size_t n = size_t(r.varintUpTo(kMaxEventsPerFrame, "the number of input events"));
                for (size_t e = 0; e < n; ++e) f.input.events.push_back(readEvent(r));
            }
            if (flags & kScreen) {
                int sw = r.int32("a screen width"), sh = r.int32("a screen height");
                if (sw < 1 || sw > kMaxScreen || sh < 1 || sh > kMaxScreen) throw Bad{"a screen size is out of range"};
                f.screen = std::make_pair(sw, sh);
            }
            if (flags & kFocus) f.focus = r.flag("a focus change");
            // With the range already checked, this leaves the first frame a time above zero. Later
            // frames may have a time of 0.
            if (k == 0 && f.dt == 0) throw Bad{"a frame time is out of range"};
            // The carried state has to be copied before f is moved into the list. Screen and focus
            // come along too, but they are not read from last.
            last = f;
            last.input.events.clear();
            frames.push_back(std::move(f));
        }
        const size_t answers = r.count(kMaxHostAnswers, "the number of host answers");
        hostAnswers.reserve(answers);
        for (size_t k = 0; k < answers; ++k) {
            HostAnswer a;
            a.method = r.text("a host question");
            a.value = r.int32("a host answer");
            hostAnswers.push_back(std::move(a));
        }
        const size_t messages = r.count(kMaxHostMessages, "the number of host messages");
        hostMessages.reserve(messages);
        for (size_t k = 0; k < messages; ++k) {
            HostMessage m;
            // Messages name an existing frame, directly and without the shift by one of the
            // optional frames.
            m.frame = std::uint32_t(r.varintUpTo(frames.empty() ? 0 : frames.size() - 1, "a host message's frame"));
            // SessionHost::collectIncoming walks the list with a cursor that only goes forward, so
            // a message out of order would come in the wrong frame or not at all. Several messages
            // in one frame are allowed.
            if (!hostMessages.empty() && m.frame < hostMessages.back().frame) throw Bad{"the host messages are out of order"};
            m.message.object = r.text("a host message's receiver");
            m.message.method = r.text("a host message");
            m.message.arg = r.text("a host message's text", true);
            hostMessages.push_back(std::move(m));
        }
        runStart = readOptionalFrame(r, frames.size());
        crash = readOptionalFrame(r, frames.size());
        runEnd = readOptionalFrame(r, frames.size());
        result.distance = r.int32("the distance");
        result.coins = r.int32("the coins");
        result.closeCalls = r.int32("the close calls");
        const std::uint8_t outcome = r.u8();
        if (outcome > 3) throw Bad{"the run's outcome is out of range"};
        result.crashed = outcome & 1;
        result.won = outcome & 2;
        size_t points = size_t(r.varintUpTo(frames.size(), "the length of the track"));
        // A point is two floats of four bytes, so with 80 bytes left at most 10 points can follow.
        // Checked before the reserve, so a false count cannot claim memory.
        if (points > (r.end - r.at) / 8) throw Bad{"it ends in the middle"};
        track.reserve(points);
        for (size_t k = 0; k < points; ++k) {
            const float x = r.f32(-kMaxPoint, kMaxPoint, "a point of the track");
            // The second coordinate is the bike's position along z, which grows with the run, so
            // its bound is wider than that of x.
            track.push_back({x, r.f32(-1e9f, 1e9f, "a point of the track")});
        }
        finalHash = r.fixed(8);
        // Data left over means that the counts and the contents do not agree, even though the
        // checksum matched.
        if (r.at != r.end) throw Bad{"stray bytes follow the recording"};
    } catch (const Bad& b) {
        error = name + ": the replay is damaged (" + b.why + ")";
        *this = Recording{};
        return false;
    }
    return true;
}

bool Recording::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string bytes;
    // The last block is usually shorter than the buffer: read then reports failure, but gcount
    // still says how many bytes came, and those must be appended too.
    char buf[65536];
    // At most one block past the limit: a device such as /dev/zero never ends.
    while (bytes.size() <= kMaxBytes && (in.read(buf, sizeof buf) || in.gcount() > 0)) bytes.append(buf, size_t(in.gcount()));
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (bytes.size() > kMaxBytes) {
        error = path + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB; not a replay this game wrote";
        return false;
    }
    return decode(bytes, path, error);
}

bool Recording::save(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A failure here is not reported by itself; opening the file below then fails and gives the
    // error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The recording goes to a neighbouring file and is renamed when complete, so a failed write
    // leaves an earlier replay at this path as it was. The stream is closed by the end of its
    // block before the rename.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode();
        if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            error = path + ": cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = path + ": cannot be written (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// False as long as there is no language manager.
bool chineseInUse() {
    // The language manager asked the host once; asking again would add to what a recording hears.
    const LanguageManager* l = LanguageManager::_instance.get();
    return l && l->languagType == 1;
}

// Compares just the start of the name, so an object whose name goes on after the prefix counts as
// well.
bool drawnOnly(const Object& o) {
    for (const char* prefix : {Ghost::kName, ReplayViewer::kName})
        if (o.name().compare(0, std::strlen(prefix), prefix) == 0) return true;
    return false;
}

// One number for the state of the world, for telling whether two runs ended up the same. Positions
// enter with their exact bits, so the smallest drift changes it, and objects enter in the order
// forEachObject visits them. Time and frame count are part of it, so two hashes can agree only
// when taken at the same frame.
std::uint64_t stateHash(World& world) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    world.forEachObject([&](Object& o) {
        // The ghost and the viewer's controls are only drawn; a run is the same with them or without.
        if (drawnOnly(o)) return;
        mixText(h, o.name());
        mixValue(h, o.activeSelf());
        const vec3 p = o.transform().position();
        mixValue(h, p.x);
        mixValue(h, p.y);
        mixValue(h, p.z);
    });
    mixValue(h, GamePlayController::collectedCoinsCounts);
    mixValue(h, GamePlayController::distanceTravelled);
    mixValue(h, GamePlayController::isGameEnded);
    mixValue(h, GamePlayController::CloseCalls);
    mixValue(h, GamePlayController::target);
    for (auto& [k, v] : world.store().values()) {
        mixText(h, k);
        mixValue(h, v);
    }
    mixValue(h, world.time().time);
    mixValue(h, world.time().frameCount);
    return h;
}

// --- the host --------------------------------------------------------------------------------------

SessionHost::SessionHost(std::unique_ptr<HostBridge> own) : own_(std::move(own)) {}

// Keeps the pointer and not a copy, so the recording must outlive the playback. Null ends the
// playback and gives the calls back to the own host. Both cursors start over, so the same
// recording can be played again.
void SessionHost::playBack(const Recording* rec, std::function<std::uint32_t()> frameNow) {
    playing_ = rec;
    frameNow_ = std::move(frameNow);
    answerAt_ = messageAt_ = 0;
}

void SessionHost::callStatic(const std::string& className, const std::string& method) {
    // Calls that return nothing are passed on during playback too and are not recorded, since no
    // answer comes back that could steer the run.
    if (own_) own_->callStatic(className, method);
}

void SessionHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    if (own_) own_->callStatic(className, method, arg);
}

// Recording stores each answer next to its question, and playback hands them out again in that
// order. The cursor moves only on a match: if the next recorded question is A and the game asks B,
// the own host answers B and A stays next in line. Without an own host the answer is 0.
int SessionHost::callActivityInt(const std::string& method) {
    if (playing_) {
        // The answers come in the order they were asked; a question the run did not ask then is
        // answered by the own host (the replay has gone its own way already).
        if (answerAt_ < playing_->hostAnswers.size() && playing_->hostAnswers[answerAt_].method == method)
            return playing_->hostAnswers[answerAt_++].value;
        return own_ ? own_->callActivityInt(method) : 0;
    }
    const int answer = own_ ? own_->callActivityInt(method) : 0;
    // Past the limit the game still gets its answer, but it is no longer stored.
    if (recording_ && recording_->hostAnswers.size() < Recording::kMaxHostAnswers)
        recording_->hostAnswers.push_back({method.substr(0, Recording::kMaxText), answer});
    return answer;
}

void SessionHost::openUrl(const std::string& url) {
    // Watching a replay must not open the links that were opened during the run.
    if (own_ && !playing_) own_->openUrl(url);
}

// While recording, messages are noted under the last frame in the list, so the input of the
// current frame must have been written before this is called. Playback asks frameNow_ for the
// matching index.
void SessionHost::collectIncoming() {
    if (own_) {
        own_->collectIncoming();
        // Messages are taken from the own host during playback as well and then dropped, so they
        // do not pile up and arrive after the replay.
        for (auto& m : own_->takeMessages())
            if (!playing_) inbox_.push_back(std::move(m));
    }
    if (playing_) {
        // Only what was delivered in this frame when it was recorded.
        inbox_.clear();
        const std::uint32_t now = frameNow_ ? frameNow_() : 0;
        const auto& list = playing_->hostMessages;
        while (messageAt_ < list.size() && list[messageAt_].frame < now) ++messageAt_;
        while (messageAt_ < list.size() && list[messageAt_].frame == now) inbox_.push_back(list[messageAt_++].message);
        return;
    }
    // Messages that come before the first frame have no frame to belong to and are not recorded.
    if (recording_ && !recording_->frames.empty())
        for (auto& m : inbox_)
            if (recording_->hostMessages.size() < Recording::kMaxHostMessages)
                recording_->hostMessages.push_back({std::uint32_t(recording_->frames.size() - 1),
                                                    {m.object.substr(0, Recording::kMaxText), m.method.substr(0, Recording::kMaxText),
                                                     m.arg.substr(0, Recording::kMaxText)}});
}

// --- recording -------------------------------------------------------------------------------------

Recorder::Recorder(World& world, std::int32_t scene, bool desktopHost, SessionHost* host) : world_(world), host_(host) {
    // What is copied here is the starting point that Player::prepare sets up again, so the
    // Recorder has to be made before the run changes any of it. A setting that influences the run
    // must be added in both places, and to encode and decode.
    rec_.seed = world.options().seed;
    rec_.scene = scene;
    rec_.environment = RunSettings::Environment;
    rec_.level = RunSettings::CurrentLevel;
    rec_.quads = RunSettings::Quads;
    rec_.endless = RunSettings::endless;
    rec_.timed = RunSettings::timed;
    rec_.fuel = RunSettings::fuel;
    rec_.music = RunSettings::isMusic;
    rec_.preferences = RunSettings::Prefernces.substr(0, Recording::kMaxText);
    rec_.tiltSensitivity = world.input().tiltSensitivity;
    rec_.tiltNeutral = world.input().tiltNeutral;
    rec_.width = width_ = world.graphics().width();
    rec_.height = height_ = world.graphics().height();
    rec_.desktopHost = desktopHost;
    rec_.store = world.store().values();
    Config player;
    PlayerSettings::current().toConfig(player);
    for (auto& [k, v] : player.values()) rec_.settings[k] = v.substr(0, Recording::kMaxText);
    static Component receiver;  // static fields ignore the component they are handed
    // Kept for restoreStartStatics; these values stay in memory and are not part of the file.
    for (const StaticField& f : staticFieldTable()) statics_.emplace_back(&f, f.field.get(receiver));
    listen();
    // The change is held in focus_ until the next input is written and goes into that frame. If
    // several come in between, the last one counts.
    world.focusChanged.add(this, [this](FocusChange& c) {
        if (!paused_) focus_ = c.focused;
    });
    // Crashed, out of time or out of fuel: every run ends on the results screen.
    EndScoreDisplayer::showFullScreenAd.add(this, [this](Object*, const EventArgs&) {
        if (!paused_) resultsShown_ = true;
    });
}

// Takes over the input's one callback, which the constructor and resume both need. A Player sets
// and clears the same callback, so it must be gone before resume is called, or its destructor
// would remove this one.
void Recorder::listen() {
    if (host_) host_->recordInto(&rec_);
    world_.input().onFrameWritten = [this](Input::Written& w) {
        Recording::Frame f;
        f.dt = dt_;
        f.input = w;
        // Takes the change and empties the member in one step, so that it is recorded in one frame
        // and not repeated in the next.
        f.focus = std::exchange(focus_, std::nullopt);
        const int sw = world_.graphics().width(), sh = world_.graphics().height();
        // Stores the new size while building the pair, so a window that changes once gives one
        // entry and not one for each frame after it.
        if (sw != width_ || sh != height_) f.screen = std::make_pair(width_ = sw, height_ = sh);
        rec_.frames.push_back(std::move(f));
    };
}

// Lets go of the input and the host so that a Player can use them. The focus and results listeners
// stay attached and look at paused_ instead.
void Recorder::pause() {
    paused_ = true;
    world_.input().onFrameWritten = nullptr;
    if (host_) host_->recordInto(nullptr);
}

void Recorder::resume() {
    paused_ = false;
    // The bike of the run watched is this run's bike: the run goes on, it does not begin.
    if (Object* found = world_.findWithTag("Player")) bike_ = found->weak_from_this();
    // Taken afresh, so the first frame after the pause is compared with the size the window has
    // now.
    width_ = world_.graphics().width();
    height_ = world_.graphics().height();
    listen();
}

// Puts the registered static fields back to what they were when the Recorder was made.
void Recorder::restoreStartStatics() const {
    static Component receiver;
    for (auto& [f, v] : statics_) f->field.set(receiver, v);
}

// The callbacks hold this object's address, so they have to be removed before it goes.
Recorder::~Recorder() {
    if (host_) host_->recordInto(nullptr);
    world_.input().onFrameWritten = nullptr;
    world_.focusChanged.removeOwner(this);
    EndScoreDisplayer::showFullScreenAd.removeOwner(this);
}

// Must be called before the input of the frame is written: the callback set in listen stores this
// value with the frame.
void Recorder::beforeFrame(float dt) { dt_ = dt; }

// Brings the run's milestones up to date once the frame has been simulated. The order matters: a
// new bike resets the results first, then the track and counters are taken, then a crash, a win
// and the end are noted. Frame numbers here are the index of the last frame in the list, the one
// just run.
void Recorder::afterFrame() {
    if (paused_) return;
    // The rider is looked for only while there is none: a run's bike lives until its scene goes.
    std::shared_ptr<Object> held = bike_.lock();
    // Someone else may still hold a destroyed bike, so a successful lock does not prove that it is
    // in the game.
    if (!held || held->destroyed()) {
        held.reset();
        if (Object* found = world_.findWithTag("Player")) {
            held = found->shared_from_this();
            bike_ = held;
            // A new rider: a run begins (its first frame is the one just run).
            rec_.runStart = std::uint32_t(rec_.frames.size() - 1);
            // What is left of an earlier run is cleared, but its frames stay, since playback has
            // to start from the first frame. The milestones and the track therefore describe the
            // latest run in the recording.
            rec_.crash.reset();
            rec_.runEnd.reset();
            rec_.result = {};
            won_ = false;
            rec_.track.clear();
            bikeStartZ_ = held->transform().position().z;
        }
    }
    const Object* bike = held.get();
    if (bike) {
        const vec3 p = held->transform().position();
        // The track begins once the bike is more than kMovedOff away from where it stood, in
        // either direction. From then on each frame adds a point, even at a standstill, so the
        // number of points tells the frames since moving off.
        if (!rec_.track.empty() || std::fabs(p.z - bikeStartZ_) > Recording::kMovedOff) rec_.track.push_back({p.x, p.z});
        rec_.result.distance = GamePlayController::distanceTravelled;
        rec_.result.coins = GamePlayController::collectedCoinsCounts;
        // Keeps the highest value seen, so the result does not fall when the game's counter does.
        rec_.result.closeCalls = std::max(rec_.result.closeCalls, GamePlayController::CloseCalls);
    }
    // Notes the frame in which the flag changes from false to true. Without the look at ended_,
    // the crash would move on with every frame that the flag stays set.
    if (GamePlayController::isGameEnded && !ended_ && bike) {
        rec_.crash = std::uint32_t(rec_.frames.size() - 1);
        rec_.result.crashed = true;
    }
    // Followed even without a bike, so a flag still set from the run before does not count as a
    // crash of the new one.
    ended_ = GamePlayController::isGameEnded;
    // A level won ends its run too, on the level's own closing panel.
    // (Only a run under way: a new one shows the last one's coins until its first step.)
    if (bike && !won_ && !rec_.track.empty() && !RunSettings::endless && GamePlayController::target > 0 &&
        GamePlayController::collectedCoinsCounts >= GamePlayController::target) {
        won_ = true;
        rec_.result.won = true;
        resultsShown_ = true;
    }
    // The results event can come anywhere within a frame, so it is remembered and turned into a
    // frame number here. Reading it clears it, which gives one end for one event; a later event
    // moves runEnd to its own frame.
    if (std::exchange(resultsShown_, false)) {
        endedNow_ = true;
        rec_.runEnd = std::uint32_t(rec_.frames.size() - 1);
    }
}

// Gives out a copy, so the recording can go on afterwards. The hash is of the world as it stands
// now, so this should be called right after the last recorded frame and before anything else
// moves.
Recording Recorder::finish() {
    Recording r = rec_;
    r.finalHash = stateHash(world_);
    return r;
}

// --- playing back ----------------------------------------------------------------------------------

Player::Player(World& world, Recording rec, SessionHost* host) : world_(world), rec_(std::move(rec)), host_(host) {
    using K = Input::Event::Kind;
    // The live events are looked through before they are overwritten, so the keys and presses of
    // the person watching are still known while the game gets the recorded ones. Both lists hold
    // one frame's events.
    world.input().onFrameWritten = [this](Input::Written& w) {
        liveKeys_.clear();
        livePointer_.clear();
        for (auto& e : w.events) {
            if (e.kind == K::KeyDown) liveKeys_.push_back(e.key);
            if (e.kind == K::PointerDown || e.kind == K::PointerUp || e.kind == K::TouchDown || e.kind == K::TouchUp)
                livePointer_.push_back(e);
        }
        // beforeFrame has already moved next_ on, so the running frame is the one before it: with
        // next_ at 1 the input is that of frame 0. Before the first frame the live input is left
        // as it is.
        if (next_ == 0 || next_ > rec_.frames.size()) return;
        w = rec_.frames[next_ - 1].input;
    };
    // The viewer's own window losing focus must not pause the run being shown: only the focus
    // changes that were recorded count.
    world.focusChanged.add(this, [this](FocusChange& c) {
        // beforeFrame sets replaying_ around the changes it sends itself; any other is marked as
        // handled.
        if (!replaying_) c.handled = true;
    });
}

// Unhooks the callbacks that hold this object's address. The settings and the store changed by
// prepare are not put back here.
Player::~Player() {
    if (host_) host_->playBack(nullptr, nullptr);
    world_.input().onFrameWritten = nullptr;
    world_.focusChanged.removeOwner(this);
}

// Sets up the recorded starting point and must run before the first beforeFrame. The store used
// until now is handed to the caller, who owns it from then on and needs it to return to the
// player's own progress.
std::unique_ptr<SettingsStore> Player::prepare() {
    if (host_) host_->playBack(&rec_, [this] { return std::uint32_t(next_ == 0 ? 0 : next_ - 1); });
    RunSettings::Environment = rec_.environment;
    RunSettings::CurrentLevel = rec_.level;
    RunSettings::Quads = rec_.quads;
    RunSettings::endless = rec_.endless;
    RunSettings::timed = rec_.timed;
    RunSettings::fuel = rec_.fuel;
    RunSettings::isMusic = rec_.music;
    RunSettings::Prefernces = rec_.preferences;
    // The recorded player settings hold for the replay only: nothing is saved.
    Config player;
    for (auto& [k, v] : rec_.settings) player.set(k, v);
    PlayerSettings::current() = PlayerSettings::fromConfig(player);
    PlayerSettings::filePath().clear();
    PlayerSettings::current().apply(world_);
    // Set after apply, so that the recorded tilt values have the last word over whatever the
    // settings bring.
    world_.input().tiltSensitivity = rec_.tiltSensitivity;
    world_.input().tiltNeutral = rec_.tiltNeutral;
    // The replay reads and writes a store in memory, filled with the recorded values, so the
    // progress made in it does not mix with the player's own.
    std::unique_ptr<SettingsStore> was = world_.swapStore(SettingsStore::inMemory());
    for (auto& [k, v] : rec_.store) world_.store().SetInt(k, v);
    resizeTo(rec_.width, rec_.height);
    return was;
}

void Player::resizeTo(int w, int h) {
    // A window already of that size is left alone: its pixels and its size on the desktop differ
    // on a high-density screen, and asking again would change it.
    Graphics& g = world_.graphics();
    if (g.width() != w || g.height() != h) g.resize(w, h);
}

// Applies what the frame brings besides input and returns the frame time to run it with. There
// must be a frame left, as the index is not checked. The size and focus changes come before the
// input, which the callback fills in later from the same frame.
float Player::beforeFrame() {
    const Recording::Frame& f = rec_.frames[next_++];
    if (f.screen) resizeTo(f.screen->first, f.screen->second);
    if (f.focus) {
        replaying_ = true;
        world_.setApplicationFocus(*f.focus);
        replaying_ = false;
    }
    return f.dt;
}

// --- the kept runs ---------------------------------------------------------------------------------

std::string keptReplayPath(const std::string& dir, const std::string& which, int environment, int mode) {
    const std::string env = environment >= 0 && environment < kEnvironmentCount ? kEnvironments[size_t(environment)].word : "other";
    const std::string m = mode >= 0 && mode < kModeCount ? kModes[size_t(mode)].name : "other";
    return dir + "/" + which + "-" + env + "-" + m + ".lsr";
}

std::string defaultReplaysDir() {
    // A variable that is set but empty counts as missing. With XDG_DATA_HOME at /data the result
    // is /data/lanesplitter/replays; with neither variable it is an empty string, which the caller
    // has to expect.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/lanesplitter/replays";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/lanesplitter/replays";
    return "";
}

// Saves the run as the last one in any case and as the best one if it went further. An error while
// saving the last run ends it before the best is looked at.
bool keepRun(const Recording& rec, const std::string& dir, std::string& error) {
    // The run that just ended is of the environment and mode chosen now, not at the recording's start.
    const int mode = RunSettings::mode();
    const int env = RunSettings::Environment;
    if (!rec.save(keptReplayPath(dir, "last", env, mode), error)) return false;
    const std::string bestPath = keptReplayPath(dir, "best", env, mode);
    Recording best;
    std::string why;
    // The old best stays on a tie: against 1200, a run of 1200 changes nothing and one of 1201
    // replaces it. A best file that cannot be loaded is replaced as well, and the reason in why is
    // not passed on.
    if (std::filesystem::exists(bestPath) && best.load(bestPath, why) && best.result.distance >= rec.result.distance) return true;
    return rec.save(bestPath, error);
}

}  // namespace ls
