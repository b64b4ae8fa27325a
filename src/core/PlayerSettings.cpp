/*
 * Carries the player's settings between three places: a text Config, the JSON settings file and
 * the running world. fromConfig repairs each value on its own, so one bad entry never spoils the
 * rest; toConfig and save write the same keys back. apply pushes values into input, audio,
 * graphics and the world's config but does not touch the file, so a lasting change needs save as
 * well.
 */
#include "core/PlayerSettings.h"

#include "core/GraphicsQuality.h"

#include "platform/Config.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Both tables follow the order of their enums, since the index is cast to the enum on reading and
// back on writing. "keys" is entry 2, which is Steering::Keys; reordering one side alone would
// change what saved files mean.
const char* const kSteering[] = {"tilt", "buttons", "keys"};
const char* const kQuality[] = {"low", "medium", "high"};

// True only if the whole text is one finite number: "12px" stops at the p, "1e999" sets errno, and
// "inf" parses but is not finite. out may be overwritten even on false, so callers must test the
// result first.
bool number(const ls::Config& c, const char* key, double& out) {
    if (!c.values().count(key)) return false;
    const std::string s = c.get(key);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && errno == 0 && *end == '\0' && std::isfinite(out);
}

// A missing key leaves the field alone without a note; an unusable one does the same with a note.
// Otherwise the value is clamped, so a musicVolume of 150 becomes 100 and is noted.
template <class T>
void held(const ls::Config& c, const char* key, T& field, double low, double high, std::string* notes) {
    double d = 0;
    if (!number(c, key, d)) {
        if (c.values().count(key) && notes) *notes += std::string("\"") + key + "\" is not a number; the default is used\n";
        return;
    }
    double h = std::clamp(d, low, high);
    if (h != d && notes) {
        std::ostringstream s;
        s << "\"" << key << "\" = " << d << " is held to " << h << "\n";
        *notes += s.str();
    }
    // Whole-number fields round to the nearest instead of truncating: 55.6 is stored as 56, and no
    // note is made because the clamp did not change it.
    if constexpr (std::is_integral_v<T>)
        field = T(std::lround(h));
    else
        field = T(h);
}

// Matches exactly, including case, so "Low" is not "low" and yields the fallback with a note.
template <size_t N>
int word(const ls::Config& c, const char* key, const char* const (&words)[N], int fallback, std::string* notes) {
    if (!c.values().count(key)) return fallback;
    const std::string v = c.get(key);
    for (size_t k = 0; k < N; ++k)
        if (v == words[k]) return int(k);
    if (notes) *notes += std::string("\"") + key + "\" = \"" + v + "\" is not known; the default is used\n";
    return fallback;
}

std::string numberText(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

}  // namespace

const char* PlayerSettings::steeringName(Steering s) { return kSteering[int(s)]; }
const char* PlayerSettings::qualityName(Quality q) { return kQuality[int(q)]; }

PlayerSettings PlayerSettings::fromConfig(const ls::Config& c, std::string* notes) {
    PlayerSettings p;
    held(c, "musicVolume", p.musicVolume, 0, 100, notes);
    held(c, "effectsVolume", p.effectsVolume, 0, 100, notes);
    p.steering = Steering(word(c, "steering", kSteering, int(p.steering), notes));
    held(c, "tiltSensitivity", p.tiltSensitivity, kMinSensitivity, kMaxSensitivity, notes);
    held(c, "deadZone", p.deadZone, 0, kMaxDeadZone, notes);
    held(c, "tiltNeutral", p.tiltNeutral, -1, 1, notes);
    held(c, "cameraView", p.cameraView, 0, 3, notes);
    if (c.values().count("cameraShake")) p.cameraShake = c.getBool("cameraShake", true);
    if (c.values().count("rumble")) p.rumble = c.getBool("rumble", true);
    if (c.values().count("ghost")) p.ghost = c.getBool("ghost", true);
    p.quality = Quality(word(c, "quality", kQuality, int(p.quality), notes));
    double cap = 0;
    if (number(c, "frameCap", cap)) {
        // Zero and below mean no cap, up to 45 becomes 30, and the rest becomes 60: 45 gives 30,
        // 46 gives 60, 144 gives 60 and -5 gives 0.
        int want = cap <= 0 ? 0 : cap <= 45 ? 30 : 60;
        if (want != cap && notes) *notes += "\"frameCap\" = " + numberText(cap) + " is held to " + std::to_string(want) + "\n";
        p.frameCap = want;
    }
    if (c.values().count("language")) {
        const std::string l = c.get("language");
        // rfind from position 0 tests the prefix, so "zh-CN" counts as "zh". An empty text or
        // "auto" leaves the choice open, and other languages such as "fr" fall to "en".
        p.language = l.rfind("zh", 0) == 0 ? "zh" : l.empty() || l == "auto" ? "auto" : "en";
    }
    // An empty name is ignored, so each steering direction keeps a key.
    if (std::string k = c.get("keyLeft"); !k.empty()) p.keyLeft = k;
    if (std::string k = c.get("keyRight"); !k.empty()) p.keyRight = k;
    return p;
}

void PlayerSettings::toConfig(ls::Config& c) const {
    c.set("musicVolume", std::to_string(musicVolume));
    c.set("effectsVolume", std::to_string(effectsVolume));
    c.set("steering", steeringName(steering));
    c.set("tiltSensitivity", numberText(tiltSensitivity));
    c.set("deadZone", numberText(deadZone));
    c.set("tiltNeutral", numberText(tiltNeutral));
    c.set("cameraView", std::to_string(cameraView));
    c.set("cameraShake", cameraShake ? "true" : "false");
    c.set("rumble", rumble ? "true" : "false");
    c.set("ghost", ghost ? "true" : "false");
    c.set("quality", qualityName(quality));
    c.set("frameCap", std::to_string(frameCap));
    // "auto" leaves the choice to the host, which reads the member when it is there.
    if (language == "auto")
        c.erase("language");
    else
        c.set("language", language);
    c.set("keyLeft", keyLeft);
    c.set("keyRight", keyRight);
}

// The old file is read and merged first, then the result goes to a temporary file that is renamed
// into place last. A failed write therefore removes only the temporary file.
bool PlayerSettings::save(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    nlohmann::json j = nlohmann::json::object();
    bool damaged = false;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            j = nlohmann::json::parse(text.str());
            // Valid JSON can still be unusable here: an array parses without an exception but
            // cannot hold the named members.
            damaged = !j.is_object();
        } catch (const nlohmann::json::exception&) {
            damaged = true;
        }
        if (damaged) j = nlohmann::json::object();
    }
    // Keeps three decimals. A float 0.1 widened to double is 0.10000000149, which would otherwise
    // appear in the file; this writes 0.1.
    auto round2 = [](float v) { return std::round(double(v) * 1000) / 1000; };
    j["musicVolume"] = musicVolume;
    j["effectsVolume"] = effectsVolume;
    j["steering"] = steeringName(steering);
    j["tiltSensitivity"] = round2(tiltSensitivity);
    j["deadZone"] = round2(deadZone);
    j["tiltNeutral"] = round2(tiltNeutral);
    j["cameraView"] = cameraView;
    j["cameraShake"] = cameraShake;
    j["rumble"] = rumble;
    j["ghost"] = ghost;
    j["quality"] = qualityName(quality);
    j["frameCap"] = frameCap;
    if (language == "auto")
        j.erase("language");
    else
        j["language"] = language;
    j["keyLeft"] = keyLeft;
    j["keyRight"] = keyRight;

    fs::path p(path);
    // The result is not checked here, because a directory that could not be made shows up as a
    // failure to open the temporary file.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (damaged) {
        fs::rename(p, fs::path(path + ".damaged"), ec);
        if (ec) {
            error = path + ": the damaged file cannot be kept aside (" + ec.message() + ")";
            return false;
        }
    }
    // The temporary file sits beside the target, so the rename stays within one file system and
    // can replace it in a single step.
    const std::string temp = path + ".tmp";
    const std::string body = j.dump(2) + "\n";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temp + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop goes on from done. An interrupted call
    // is repeated; a return of 0 counts as failure, which keeps the loop from spinning.
    while (done < body.size()) {
        ssize_t n = ::write(fd, body.data() + done, body.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = temp + ": cannot be written (" + std::strerror(errno) + ")";
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the real name on
    // an incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = temp + ": cannot be written (" + std::strerror(errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be replaced (" + std::strerror(errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

PlayerSettings& PlayerSettings::current() {
    static PlayerSettings settings;
    return settings;
}

std::string& PlayerSettings::filePath() {
    static std::string path;
    return path;
}

void PlayerSettings::apply(ls::World& world) const {
    ls::Input& in = world.input();
    in.tiltSensitivity = tiltSensitivity;
    in.tiltNeutral = tiltNeutral;
    in.deadZone = deadZone;
    // Buttons and Keys look the same from here: both just turn tilt steering off.
    in.tiltSteers = steering == Steering::Tilt;
    in.setSteeringKeys(keyLeft, keyRight);
    // Percent becomes a factor, so 75 is passed on as 0.75.
    world.audio().setMusicVolume(musicVolume / 100.0f);
    world.audio().setEffectsVolume(effectsVolume / 100.0f);
    GraphicsQuality::apply(world, quality);
    if (language == "auto")
        world.config().erase("language");
    else
        world.config().set("language", language);
}
