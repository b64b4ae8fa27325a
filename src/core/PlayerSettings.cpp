/*
 * Moves the player's settings between ls::Config, the JSON settings file and the running world.
 * fromConfig checks and clamps loaded values, toConfig writes the same keys back as text, and save
 * merges them into the file on disk. Background saving hands a copy to a worker thread, which
 * shares one waiting job, its counters and the failure text with its callers under a mutex; in a
 * web page the save runs directly in the call. finishSaving flushes what still waits, and outside
 * a page it also runs at exit.
 */
#include "core/PlayerSettings.h"

#include "core/GraphicsQuality.h"

#include "platform/AtomicFile.h"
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
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

// Both tables are indexed by the enum's value, so their order must follow Steering and Quality.
const char* const kSteering[] = {"tilt", "buttons", "keys"};
const char* const kQuality[] = {"low", "medium", "high"};

// True only for a present value that is a finite number from end to end: "12abc", "nan" and
// "1e999" are refused. When the key is absent, out is left untouched.
bool number(const ls::Config& c, const char* key, double& out) {
    if (!c.values().count(key)) return false;
    const std::string s = c.get(key);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && errno == 0 && *end == '\0' && std::isfinite(out);
}

template <class T>
void held(const ls::Config& c, const char* key, T& field, double low, double high, std::string* notes) {
    double d = 0;
    if (!number(c, key, d)) {
        if (c.values().count(key) && notes) *notes += std::string("\"") + key + "\" is not a number; the default is used\n";
        return;
    }
    // The clamp comes before the conversion, so lround never sees a value outside the field's
    // range. A volume of 150 becomes 100 with a note; 99.6 is within range and rounds to 100
    // without one.
    double h = std::clamp(d, low, high);
    if (h != d && notes) {
        std::ostringstream s;
        s << "\"" << key << "\" = " << d << " is held to " << h << "\n";
        *notes += s.str();
    }
    if constexpr (std::is_integral_v<T>)
        field = T(std::lround(h));
    else
        field = T(h);
}

// The match is exact and case-sensitive, so "High" gives the fallback and a note. Callers cast the
// returned index straight to the enum.
template <size_t N>
int word(const ls::Config& c, const char* key, const char* const (&words)[N], int fallback, std::string* notes) {
    if (!c.values().count(key)) return fallback;
    const std::string v = c.get(key);
    for (size_t k = 0; k < N; ++k)
        if (v == words[k]) return int(k);
    if (notes) *notes += std::string("\"") + key + "\" = \"" + v + "\" is not known; the default is used\n";
    return fallback;
}

// A stream prints at most six significant digits and drops trailing zeros, so 1.0f becomes 1.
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
        // Snaps to the three supported caps: -5 gives 0, 45 gives 30, 46 and 144 give 60. A value
        // that is already a supported cap gets no note.
        int want = cap <= 0 ? 0 : cap <= 45 ? 30 : 60;
        if (want != cap && notes) *notes += "\"frameCap\" = " + numberText(cap) + " is held to " + std::to_string(want) + "\n";
        p.frameCap = want;
    }
    if (c.values().count("language")) {
        const std::string l = c.get("language");
        // Any tag starting with zh counts, such as zh-CN; an empty value means auto, and other
        // words, such as fr, become en.
        p.language = l.rfind("zh", 0) == 0 ? "zh" : l.empty() || l == "auto" ? "auto" : "en";
    }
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

// Merges into the file's present content, so members this struct does not know survive. The order
// is read, merge, keep a damaged original aside, then replace; a failure before the last step
// leaves the file untouched.
bool PlayerSettings::save(const std::string& path, std::string& error) const {
    // Read without ever waiting: a FIFO or device is refused here, never opened for good.
    std::string text;
    bool missing = false;
    // An absent file is no error: read succeeds with missing set, and the merge starts from an
    // empty object.
    if (!ls::AtomicFile::read(path, text, error, &missing, ls::Config::kMaxFileBytes)) return false;
    nlohmann::json j = nlohmann::json::object();
    bool damaged = false;
    if (!missing) {
        try {
            j = nlohmann::json::parse(text);
            // Valid JSON such as [1] counts as damaged too, since members can only be merged into
            // an object.
            damaged = !j.is_object();
        } catch (const nlohmann::json::exception&) {
            damaged = true;
        }
        if (damaged) j = nlohmann::json::object();
    }
    // Rounds to thousandths in double: 0.1f widens to about 0.1000000015, which would otherwise
    // reach the file with all its digits.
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
    // Erasing matters when an earlier save stored zh or en: the merge would otherwise carry the
    // old choice along.
    if (language == "auto")
        j.erase("language");
    else
        j["language"] = language;
    j["keyLeft"] = keyLeft;
    j["keyRight"] = keyRight;

    if (damaged) {
        std::string kept;
        // The original text must be kept before the write below replaces it; if no copy can be
        // made, the save gives up.
        if (!ls::AtomicFile::keepCopy(path + ".damaged", text, kept, error)) {
            error = path + ": is damaged and cannot be kept aside, so it is left as it is (" + error + ")";
            return false;
        }
    }
    return ls::AtomicFile::write(path, j.dump(2) + "\n", error);
}

#ifdef __EMSCRIPTEN__
// In a page there are no threads to write with, and the file system is the page's own memory:
// the settings are saved at once, and a failed save is tried again with the next change.
namespace {
struct WebSaves {
    bool failing = false;
    std::string failure;
};
WebSaves& webSaves() {
    static WebSaves w;
    return w;
}
}  // namespace

void PlayerSettings::saveInBackground(const PlayerSettings& settings, const std::string& path) {
    WebSaves& w = webSaves();
    std::string error;
    if (settings.save(path, error)) {
        w.failing = false;
        return;
    }
    // Only the first failure of a run is recorded, so repeated failures are not reported again.
    if (!w.failing) w.failure = error;
    w.failing = true;
}

std::string PlayerSettings::takeSaveFailure() { return std::exchange(webSaves().failure, {}); }

// Nothing is pending here, so the time limit is ignored and the answer is whether the last save
// worked.
bool PlayerSettings::finishSaving(double) { return !webSaves().failing; }
#else
namespace {

// The settings file's writer: one thread per process that writes the newest settings handed to it
// and tries a failed save again. The game thread only hands over a copy.
class SaveWorker {
public:
    static SaveWorker& get() {
        static std::mutex guard;
        static SaveWorker* worker = nullptr;
        std::lock_guard<std::mutex> lock(guard);
        // A forked child has the parent's worker but not its thread: it starts its own.
        if (!worker || worker->pid_ != ::getpid()) {
            worker = new SaveWorker();  // lives as long as the process, so exit never waits on it
#ifndef __EMSCRIPTEN__
            std::thread([w = worker] { w->run(); }).detach();
#endif
            // A forked child inherits both this flag and the registered handler, so it does not
            // register a second one.
            static bool atExit = false;
            if (!atExit) {
                atExit = true;
                std::atexit([] { PlayerSettings::finishSaving(kExitWaitSeconds); });
            }
        }
        return *worker;
    }

    // Replaces a job still waiting, so quick changes collapse into the newest. The counter tells a
    // worker pausing between retries that something newer has arrived.
    void hand(const PlayerSettings& settings, const std::string& path) {
#ifdef __EMSCRIPTEN__
        // A page has one thread: the file is written at once (into the page's memory, which the
        // page copies to the browser's storage), and tried again at the next change.
        std::string error;
        const bool ok = settings.save(path, error);
        if (!ok && !failing_) failure_ = error;
        failing_ = !ok;
        return;
#endif
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = Job{settings, path};
        ++handed_;
        wake_.notify_all();
    }

    std::string takeFailure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(failure_, {});
    }

    // Asks for an immediate attempt and waits for its outcome. With attempts_ at 3 and a failed
    // save waiting, now_ ends the retry pause; if that attempt fails too, the job is back in
    // place, but 4 > 3 ends the wait and false is returned. With nothing busy or waiting it
    // returns true at once.
    bool finish(double seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t attempts = attempts_;
        now_ = true;
        wake_.notify_all();
        // Done when nothing waits, or the waiting save has been tried once more since.
        done_.wait_for(lock, std::chrono::duration<double>(seconds),
                       [&] { return !busy_ && (!job_ || attempts_ > attempts); });
        return !busy_ && !job_;
    }

private:
    struct Job {
        PlayerSettings settings;
        std::string path;
    };
    static constexpr double kRetrySeconds = 3.0, kExitWaitSeconds = 2.0;

    // The lock is released during the save and the waits, so slow disk work does not hold up the
    // game thread in hand.
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return job_.has_value(); });
            Job job = std::move(*job_);
            job_.reset();
            // Read in the same locked stretch that takes the job, so a change handed over during
            // the save shows as a different count afterwards.
            const std::uint64_t handed = handed_;
            busy_ = true;
            // Clears a flush request that this attempt will serve; one arriving during the save
            // sets it again and skips the retry pause.
            now_ = false;
            lock.unlock();
            std::string error;
            const bool ok = job.settings.save(job.path, error);
            lock.lock();
            busy_ = false;
            ++attempts_;
            if (ok) {
                failing_ = false;
                done_.notify_all();
                continue;
            }
            if (!failing_) failure_ = error;  // said once for a run of failures
            failing_ = true;
            // The failed job goes back only if nothing newer was handed over meanwhile; otherwise
            // old settings would replace new ones.
            if (!job_) job_ = std::move(job);
            done_.notify_all();
            // Tried again after a while, or at once for a newer change or a flush.
            wake_.wait_for(lock, std::chrono::duration<double>(kRetrySeconds), [&] { return now_ || handed_ != handed; });
        }
    }

    const pid_t pid_ = ::getpid();
    std::mutex mutex_;
    // The worker sleeps on wake_, callers of finish on done_.
    std::condition_variable wake_, done_;
    std::optional<Job> job_;
    std::uint64_t handed_ = 0, attempts_ = 0;
    bool busy_ = false, now_ = false, failing_ = false;
    std::string failure_;
};

}  // namespace

void PlayerSettings::saveInBackground(const PlayerSettings& settings, const std::string& path) {
    SaveWorker::get().hand(settings, path);
}

std::string PlayerSettings::takeSaveFailure() { return SaveWorker::get().takeFailure(); }

bool PlayerSettings::finishSaving(double seconds) { return SaveWorker::get().finish(seconds); }
#endif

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
    // Buttons and Keys both switch tilt off; the steering keys are set in every mode.
    in.tiltSteers = steering == Steering::Tilt;
    in.setSteeringKeys(keyLeft, keyRight);
    // Percentages become fractions: 75 gives 0.75.
    world.audio().setMusicVolume(musicVolume / 100.0f);
    world.audio().setEffectsVolume(effectsVolume / 100.0f);
    GraphicsQuality::apply(world, quality);
    if (language == "auto")
        world.config().erase("language");
    else
        world.config().set("language", language);
}
