/*
 * Takes a command line through to an exit code: the start-up steps fill one Session in a fixed
 * order, MainLoop runs the frames, and the closing report writes the requested results. A step
 * that hands back a code ends the run there. Settings pass through a table of rules: each file is
 * read on its own, values that break a rule are dropped, and the rest go over what earlier files
 * gave. While reporting, the exit code can only rise, so a later success does not hide an earlier
 * failure.
 */
#include "App.h"

#include "AppStart.h"
#include "Autoplay.h"
#include "MainLoop.h"
#include "Options.h"
#include "UserDirs.h"
#include "Paths.h"
#include "replay/ReplayPlayer.h"
#include "replay/StateHash.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>


namespace ls {

namespace {

// A strict number: the whole text, finite.
bool strictNumber(const std::string& s, double& out) {
    // strtod alone would also take leading spaces, "+5", "inf" and "nan"; the first character
    // keeps those out. The cast matters because isdigit is undefined for negative char values.
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '-' || s[0] == '.')) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // spoil a good number.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // "1.5x" stops at the x and is refused; a lone "-" converts nothing, leaving end at the start,
    // and is refused too. "-inf" gets past the first test and fails here.
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// The settings the game reads, what each must be, and its value when none (or a bad one) is given.
struct SettingRule {
    const char* key;
    Config::Kind kind;
    double low = 0, high = 0;              // numbers: the allowed range
    std::vector<std::string> words = {};   // texts: the allowed words, if limited
    bool lowOpen = false;                  // numbers: the low end itself is not allowed
    // Kept as text for every kind; when it is empty, checkSettings reports the setting as left
    // unset.
    const char* fallback = "";
};

// The entries are positional: key, kind, low, high, words, lowOpen, fallback. A key without an
// entry is not checked at all, and configNumber answers 0 for it.
const std::vector<SettingRule>& settingRules() {
    static const std::vector<SettingRule> rules = {
        {"tiltSensitivity", Config::Kind::Number, 0, 10, {}, true, "1"},
        {"tiltNeutral", Config::Kind::Number, -1, 1, {}, false, "0"},
        {"developerShortcuts", Config::Kind::Flag, 0, 0, {}, false, "false"},
        {"ghost", Config::Kind::Flag, 0, 0, {}, false, "true"},
        {"desktopAds", Config::Kind::Text, 0, 0, {"log", "overlay"}, false, "log"},
        {"region", Config::Kind::Text, 0, 0, {"EN", "CN"}},
        {"language", Config::Kind::Text},
        {"hostActivityClass", Config::Kind::Text},
        {"shareUrl", Config::Kind::Text},
        {"moreGamesUrl", Config::Kind::Text},
        {"privacyUrl", Config::Kind::Text},
        {"storeUrl", Config::Kind::Text},
    };
    return rules;
}

// Why a value breaks its rule ("" when it keeps it).
std::string ruleBroken(const SettingRule& r, const Config& c) {
    const std::string v = c.get(r.key);
    auto kindName = [](Config::Kind k) { return k == Config::Kind::Number ? "a number" : k == Config::Kind::Flag ? "a flag (true or false)" : "a text"; };
    // Kind comes before content: a text value "5" is refused for a number setting although its
    // characters would parse.
    if (c.kind(r.key) != r.kind) return std::string("must be ") + kindName(r.kind);
    if (r.kind == Config::Kind::Number) {
        double d = 0;
        if (!strictNumber(v, d)) return "is not a finite number";
        // With tiltSensitivity (0 to 10, low end open) 0 is refused and 10 kept; with tiltNeutral
        // (-1 to 1) both ends are kept.
        if (d > r.high || d < r.low || (r.lowOpen && d == r.low)) {
            std::ostringstream range;
            range << "is out of range (" << (r.lowOpen ? "above " : "from ") << r.low << (r.lowOpen ? ", at most " : " to ") << r.high << ")";
            return range.str();
        }
    }
    // The match is exact, case included: region "en" is refused with the message: must be "EN" or
    // "CN".
    if (!r.words.empty() && std::find(r.words.begin(), r.words.end(), v) == r.words.end()) {
        std::string list;
        for (auto& w : r.words) list += (list.empty() ? "" : " or ") + ("\"" + w + "\"");
        return "must be " + list;
    }
    return "";
}

// Tests the value against its rule again instead of relying on an earlier checkSettings. A missing
// or bad value gives the rule's own fallback, so an unset tiltSensitivity reads as 1.
float configNumber(const Config& c, const char* key) {
    for (const SettingRule& r : settingRules())
        if (std::string(r.key) == key) {
            double d = 0;
            if (c.values().count(key) && ruleBroken(r, c).empty() && strictNumber(c.get(key), d)) return float(d);
            return float(std::strtod(r.fallback, nullptr));
        }
    return 0;
}

std::string hashText(std::uint64_t h) {
    // Sixteen hex digits for 64 bits, zero-padded, plus the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
}

}  // namespace

// Walks the rules rather than the layer, so unknown keys stay without a warning and erasing cannot
// upset the loop. The caller must check before merging: an erased key then leaves the earlier
// layer's value in force.
void checkSettings(Config& layer, const std::string& file, const Config& below, Log& log) {
    for (const SettingRule& r : settingRules()) {
        if (!layer.values().count(r.key)) continue;
        std::string why = ruleBroken(r, layer);
        if (why.empty()) continue;
        // Names the value that will really apply: if the defaults say tiltSensitivity 2 and the
        // user's file says 20, the warning ends in "using 2 instead".
        std::string instead = below.values().count(r.key) ? below.get(r.key) : r.fallback;
        log.warning(file + ": \"" + r.key + "\" = " + layer.get(r.key) + " " + why + "; " +
                    (instead.empty() ? std::string("it is left unset") : "using " + instead + " instead"));
        layer.erase(r.key);
    }
}

bool loadSettings(World& world, const std::string& extraFile, std::string& error) {
    Log& log = world.log();
    Config& config = world.config();
    // A file's settings over those before; `text` is the file already read (the data folder's).
    auto layer = [&](const std::string& file, bool required, const std::string* text = nullptr) {
        // A fresh Config for each file, so that a bad value is blamed on the file it came from.
        Config read;
        std::vector<std::string> problems;
        if (!(text ? read.loadText(*text, file, error, &problems) : read.loadFile(file, error, &problems))) {
            if (required) return false;
            // The player's own file: start with the defaults and say once what was ignored.
            log.warning("settings file " + error + "; it is left as it is and the game starts with the default settings");
            // The player's sentence already names the file, so its prefix goes, and so does any
            // detail from ": [" on. "a.json: bad text: [x]" loses 8 characters, then is cut to
            // "bad text"; the log line above keeps the whole.
            std::string why = error.rfind(file + ": ", 0) == 0 ? error.substr(file.size() + 2) : error;
            if (size_t detail = why.find(": ["); detail != std::string::npos) why.resize(detail);
            world.tellPlayer("Settings file " + file + " is ignored (" + why + "); the game uses the default settings.");
            // The load counts as a success from here, so no message may linger for the caller.
            error.clear();
            return true;
        }
        for (auto& p : problems) log.warning(p);
        // At this point config holds only the earlier layers, which is what the check needs as its
        // values below.
        checkSettings(read, file, config, log);
        config.merge(read);
        return true;
    };
    // With an error code the look at the user path below does not throw; a path that cannot be
    // examined gets a type other than not_found and so still reaches the reader.
    std::error_code ec;
    std::string defaults;
    if (readDataFile(world.assets().root(), "config/settings.json", defaults) &&
        !layer(dataPath(world.assets().root(), "config/settings.json"), true, &defaults))
        return false;
    std::string user = userDirs().settingsFile();
    // Anything at the user path counts, also a dangling link or a loop: it is reported, not skipped.
    if (!user.empty() && std::filesystem::symlink_status(user, ec).type() != std::filesystem::file_type::not_found &&
        !layer(user, false))
        return false;
    // Named on the command line, so failing to read it stops the start; it comes last and
    // overrides both other files.
    if (!extraFile.empty() && !layer(extraFile, true)) return false;
    // Read only once all layers are merged, or a later file's calibration would be missed.
    world.input().tiltSensitivity = configNumber(config, "tiltSensitivity");
    world.input().tiltNeutral = configNumber(config, "tiltNeutral");
    // The player's settings: held to the ranges the settings screen offers, applied at once.
    std::string notes;
    PlayerSettings::current() = PlayerSettings::fromConfig(config, &notes);
    // Each note ends in a newline: "a\nb\n" gives two warnings, and text after the last newline
    // would not be logged.
    for (size_t at = 0, end; (end = notes.find('\n', at)) != std::string::npos; at = end + 1)
        log.warning("settings: " + notes.substr(at, end - at));
    // openStore clears this path again for unattended runs, so it has to come after this function.
    PlayerSettings::filePath() = user;
    PlayerSettings::current().apply(world);
    return true;
}

// Without options this is environment 0 in timed mode at level 1. Endless mode sets CurrentLevel
// only when a level was given.
int applyQuickPlay(const Options& o) {
    const int env = o.env.value_or(0), mode = o.mode.value_or(kTimedMode);
    RunSettings::chooseEnvironment(env);
    RunSettings::chooseMode(mode);
    // An endless choice leaves the level as it was, as the menu does.
    if (mode != kEndlessMode || o.level) RunSettings::CurrentLevel = o.level.value_or(1);
    return gameplaySceneIndex(env, mode);
}

namespace {
// Declared early because the definition stands further down, in the reopened unnamed namespace.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
}

// By the time the handler prints, unwinding has already destroyed the Session inside run, so the
// message cannot draw on it.
int runLanesplitter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return run(args, out, err);
    } catch (const std::exception& e) {
        err << "lanesplitter: stopped by an unexpected fault: " << e.what() << "\n";
        return 2;
    }
}

namespace {

// Every replay ends with one line saying whether it came out as recorded; 1 unless it reached
// its recorded end in the recorded state.
int replayVerdict(Session& s, MainLoop& loop, std::ostream& out, std::ostream& err) {
    // Needs a player; report calls this only when the session has one.
    const ReplayPlayer& player = *s.player;
    const Recording& rec = player.recording();
    const std::string name = s.o.replay;
    if (!player.done()) {
        const char* why = s.world->quitRequested() ? "the window was closed" : loop.stoppedByViewer() ? "stopped in the viewer" : "the frame limit came first";
        out << "replay: " << name << ": stopped at frame " << player.frame() << " of " << rec.frames.size() << " (" << why
            << "), before its recorded end\n";
        return 1;
    }
    const std::uint64_t h = stateHash(*s.world);
    const bool same = player.sameAsRecorded(h);
    out << "replay: " << name << ": " << rec.frames.size() << " frames, final state " << hashText(h) << (same ? ", the same as recorded" : "") << "\n";
    if (same) return 0;
    err << "lanesplitter: the replay of " << name;
    // The state is compared once every `checkpointEvery` frames: the run parted from the
    // recording in one of the frames since the last comparison that matched.
    if (const auto& d = player.drift()) {
        // A recorded interval of 0 counts as 1. With 60 and a mismatch after frame 119, the range
        // is 60 to 119 and frame 59 was the last match. After frame 29, 30 is less than 60, so the
        // range starts at 0; the test before subtracting keeps the unsigned value from wrapping.
        const std::uint32_t every = std::max<std::uint32_t>(rec.checkpointEvery, 1);
        const std::uint32_t from = d->frame + 1 >= every ? d->frame + 1 - every : 0;
        err << " first differs from the recording in frames " << from << " to " << d->frame << " (state " << hashText(d->state)
            << " after frame " << d->frame << ", recorded " << hashText(d->recorded);
        if (from > 0) err << "; the same after frame " << from - 1;
        err << "), and";
    }
    // A different end state is named before a different quit; what remains is a run that matches
    // the recording at its end but was not accepted as the same.
    if (h != rec.finalHash)
        err << " ends in state " << hashText(h) << ", not in the recorded " << hashText(rec.finalHash);
    else if (player.runQuit() != rec.quit)
        err << (rec.quit ? " does not quit where the recording did" : " quits where the recording did not");
    else
        err << " ends in the recorded state";
    err << "\n";
    return 1;
}

// What a run leaves behind once its frames are done: the screenshot, the --dump values, the bot's
// summary, the recording, and the replay's verdict.
int report(Session& s, MainLoop& loop, int code, std::ostream& out, std::ostream& err) {
    World& world = *s.world;
    const Options& o = s.o;
    // A failed screenshot raises the code but does not stop the report, so the later results still
    // come out.
    if (!o.screenshot.empty() && !world.graphics().screenshot(o.screenshot)) {
        err << "lanesplitter: the screenshot " << o.screenshot << " could not be written\n";
        code = std::max(code, 2);
    }
    if (!o.dump.empty()) {
        nlohmann::json j = nlohmann::json::object();
        for (auto& p : o.dump) {
            PathResult r = readPath(world, p);
            // A path that cannot be read still gets its key, with null, so the output has an entry
            // for each path asked for.
            j[p] = r.ok ? valueToJson(r.value) : nlohmann::json(nullptr);
            if (!r.ok) {
                err << "lanesplitter: --dump " << p << ": " << r.error << "\n";
                code = std::max(code, 2);
            }
        }
        out << j.dump() << "\n";
    }
    if (loop.bot() && !s.window()) out << loop.bot()->summary() << "\n";
    // A recorder also exists for scenarios and kept runs, so having one does not mean a file was
    // asked for.
    if (s.recorder && !o.record.empty()) {
        const Recording rec = s.recorder->finish();
        std::string error;
        if (!rec.save(o.record, error)) {
            err << "lanesplitter: " << error << "\n";
            // Leaving early skips no verdict: openScene creates either a recorder or a player, not
            // both.
            return std::max(code, 2);
        }
        out << "record: " << o.record << ": " << rec.frames.size() << " frames, " << rec.encode().size() << " bytes, final state "
            << hashText(rec.finalHash) << "\n";
    }
    if (s.player) code = std::max(code, replayVerdict(s, loop, out, err));
    return code;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Declared before the loop, so it outlives the loop that refers to it.
    Session s;
    // The test asks whether there is a code, not whether it is nonzero: --help gives 0 and still
    // stops here.
    if (Stop stop = readCommandLine(args, s, out, err)) return *stop;
    if (Stop stop = openWorld(s, err)) return *stop;
    if (Stop stop = validateData(s, out, err)) return *stop;
    if (Stop stop = openStore(s, err)) return *stop;
    if (Stop stop = openHost(s, err)) return *stop;
    // Comes last because the recorder and the player take the session's host, and a daily ride
    // writes its key to the store before the scene loads.
    if (Stop stop = openScene(s, err)) return *stop;
    MainLoop loop(s);
    const int code = loop.run(out);
    return report(s, loop, code, out, err);
}

}  // namespace

}  // namespace ls
