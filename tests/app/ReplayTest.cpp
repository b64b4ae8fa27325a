// Recordings: a run played back ends in the state it was recorded in; files from elsewhere are
// refused with a reason; the last and best runs are kept where they are asked to be.
#include "App.h"
#include "Replay.h"

#include "common/GameStatics.h"
#include "common/RunApp.h"
#include "core/RunSettings.h"
#include "platform/DataFiles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace ls {
namespace {

using Result = AppResult;

// Every run here starts from the statics a fresh process has.
Result runFresh(const std::vector<std::string>& args) {
    resetGameStatics();
    return runApp(args);
}

// Empties and recreates the folder on each call, so two tests that used the same name in one
// process would wipe each other's files. Each test therefore passes a name of its own.
std::string tempDir(const std::string& name) {
    // The process's own: another run of the suite at the same time must not share it.
    std::string dir = ::testing::TempDir() + "/replay-" + std::to_string(::getpid()) + "-" + name;
    // A process id can come round again, so a folder an earlier process left under the same name
    // is cleared. A stale recording or saves database in it could otherwise be read as this run's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The hash after "final state " on the line starting with `prefix`.
std::string finalState(const std::string& out, const std::string& prefix) {
    // A prefix found at position 0 means that the line starts with it. The hash begins 12
    // characters after the start of "final state " and is 16 characters long. When no line fits,
    // the result is empty, so a caller that needs a real hash has to check its size as well.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) {
            size_t at = line.find("final state ");
            if (at != std::string::npos) return line.substr(at + 12, 16);
        }
    return "";
}

// For each mode, a warm-up run fills a saves database, a second run is recorded from it, and the
// recording is played with nothing but its file name. Mode, environment, seed and stored keys must
// then all come out of the file for the final hashes to agree.
TEST(Replay, AMinuteOfAutoplayInEachModeReplaysToTheSameState) {
    for (const char* mode : {"timed", "fuel", "endless"}) {
        SCOPED_TRACE(mode);
        const std::string dir = tempDir(std::string("modes-") + mode);
        const std::string db = dir + "/saves.db", file = dir + "/run.lsr";
        // A first run leaves stored keys (coins, progress) behind for the recorded one to read.
        Result warm = runFresh({"--headless", "--env", "1", "--mode", mode, "--autoplay", "--seconds", "10", "--settings-db", db});
        ASSERT_EQ(warm.code, 0) << warm.err;
        // Shares the saves database with the warm-up, so this run starts from the keys that one
        // stored. A fresh database here would leave nothing for the check of r.store below.
        Result rec = runFresh({"--headless", "--env", "1", "--mode", mode, "--autoplay", "--seconds", "60", "--seed", "7",
                             "--settings-db", db, "--record", file});
        ASSERT_EQ(rec.code, 0) << rec.err;
        const std::string recorded = finalState(rec.out, "record: ");
        // Guards the comparison further down: finalState gives an empty string when it finds no
        // hash, and two empty strings would count as equal.
        ASSERT_EQ(recorded.size(), 16u) << rec.out;

        Recording r;
        std::string error;
        ASSERT_TRUE(r.load(file, error)) << error;
        // Sixty seconds at 60 frames a second make 3,600 recorded frames.
        EXPECT_EQ(r.frames.size(), 3600u);
        EXPECT_FALSE(r.store.empty()) << "the stored keys the run started with are part of the recording";

        // Gets neither the saves database nor a mode, so nothing but the recording can supply
        // them.
        Result play = runFresh({"--headless", "--replay", file});
        EXPECT_EQ(play.code, 0) << play.err;
        EXPECT_EQ(finalState(play.out, "replay: "), recorded) << play.out;
        EXPECT_NE(play.out.find("the same as recorded"), std::string::npos) << play.out;
    }
}

// Input drawn at random is stored frame by frame like any other. The replay is given neither
// --random-input nor --autoplay and must reach the same final hash from the stored input alone.
TEST(Replay, RandomInputAndAPlayedBackRunOfItMatch) {
    const std::string dir = tempDir("random");
    const std::string file = dir + "/run.lsr";
    Result rec = runFresh({"--headless", "--env", "3", "--mode", "endless", "--autoplay", "--random-input", "--seconds", "30",
                         "--record", file});
    ASSERT_EQ(rec.code, 0) << rec.err;
    Result play = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(play.code, 0) << play.err;
    EXPECT_EQ(finalState(play.out, "replay: "), finalState(rec.out, "record: "));
}

// Edits the input of a finished recording but leaves its stored hashes as they were, so playing it
// has to end in a different state and be reported. Exit code 1 stands for a replay that played but
// did not match, while a file that is refused gives 2.
TEST(Replay, AChangedInputIsNoticedAtTheEnd) {
    const std::string dir = tempDir("changed");
    const std::string file = dir + "/run.lsr";
    Result rec = runFresh({"--headless", "--env", "0", "--mode", "endless", "--autoplay", "--seconds", "20", "--record", file});
    ASSERT_EQ(rec.code, 0) << rec.err;
    Recording r;
    std::string error;
    ASSERT_TRUE(r.load(file, error)) << error;
    // Hard right for two seconds in the middle of the ride.
    for (size_t k = 500; k < 620 && k < r.frames.size(); ++k) {
        // The loop changes frames 500 to 619, which is 120 frames or two seconds at 60 a second.
        // Its second bound keeps it inside the recording if the run turns out shorter.
        r.frames[k].input.acceleration.x = 1;
        r.frames[k].input.directAcceleration = true;
    }
    // Saving seals the edited frames with a valid checksum, so the file loads normally and the
    // difference shows up in the played state, not as damage.
    ASSERT_TRUE(r.save(file, error)) << error;
    Result play = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.err.find("not in the recorded"), std::string::npos) << play.err;
    // The state hash kept every second names the second in which it went its own way.
    EXPECT_NE(play.err.find("first differs from the recording in frames 480 to 539 (state "), std::string::npos) << play.err;
    // A hash is kept after each 60 frames, so hash k covers frames 60k to 60k + 59. The edit
    // starts at frame 500, which falls under hash 8 (480 to 539). Hash 7, taken after frame 479,
    // is the last one before the edit and still agrees.
    EXPECT_NE(play.err.find("; the same after frame 479)"), std::string::npos) << play.err;
}

// The game's data as SDL reads it, but for one file whose text has one value changed: another
// build of the game, which differs from this one in that value only.
class PlantedData : public DataSource {
public:
    // The first argument is matched against the end of a path, so it can be given relative to the
    // data folder. The other two are plain text, and to may differ in length from from.
    PlantedData(std::string file, const std::string& from, const std::string& to) : file_(std::move(file)), from_(from), to_(to) {}
    SDL_RWops* open(const std::string& path) override {
        // Paths that do not end in file_ are served from disk unchanged. The size test comes first
        // because the subtraction in the compare would wrap round for a path shorter than file_. A
        // directory yields null, since on Linux a plain open for reading can succeed on one.
        if (path.size() < file_.size() || path.compare(path.size() - file_.size(), file_.size(), file_) != 0)
            return std::filesystem::is_directory(path) ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
        // Read afresh from disk at each open, so the replacement starts from the original text and
        // is not applied on top of an earlier one.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes_ = text.str();
        const size_t at = bytes_.find(from_);
        // If the text to change is no longer in the file, the open fails and planted stays as it
        // was. Serving the file unchanged would let the test compare two identical builds.
        if (at == std::string::npos) return nullptr;
        // Replaces the first occurrence and leaves later ones alone, so from_ has to be specific
        // enough that its first match is the value meant.
        bytes_.replace(at, from_.size(), to_);
        ++planted;
        // SDL reads straight from this memory without copying it, which is why the text lives in a
        // member and not in a local. A later open of the same file assigns bytes_ again, so the
        // earlier stream must be finished with by then, and this object must outlive both.
        return SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    }
    // Lists bare file names, not whole paths. The extension has to include its dot, as
    // path::extension() returns it. With the error code passed in, a folder that cannot be opened
    // gives an empty list and no exception. The names come in directory order, which is
    // unspecified.
    std::vector<std::string> list(const std::string& path, const std::string& extension) override {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(path, ec))
            if (e.path().extension() == extension) out.push_back(e.path().filename().string());
        return out;
    }
    // Counts the opens that were answered with the changed text. A test checks it to be sure that
    // the run really met the difference.
    int planted = 0;

private:
    // The path ending to match, the text to look for, its replacement, and the buffer behind the
    // stream opened last.
    std::string file_, from_, to_, bytes_;
};

// Routes the game's data reads through s for the length of a scope, so an early return from a
// failed ASSERT cannot leave the planted source in place for later tests. Leaving the scope sets
// null and does not bring back a previous source, so these must not be nested. The source must
// outlive this object.
struct UsingData {
    explicit UsingData(DataSource& s) { setDataSource(&s); }
    ~UsingData() { setDataSource(nullptr); }
};

// The first frame after which two recordings of the same run kept different state hashes.
std::optional<std::uint32_t> firstParting(const Recording& a, const Recording& b) {
    // Hash k is taken after frame (k + 1) × checkpointEvery − 1, so with a gap of 60 a difference
    // at k = 8 gives 539. Both recordings must use the same gap, as the one of a is used for the
    // two. Hashes past the shorter list are not compared.
    for (size_t k = 0; k < std::min(a.checkpoints.size(), b.checkpoints.size()); ++k)
        if (a.checkpoints[k] != b.checkpoints[k]) return std::uint32_t((k + 1) * a.checkpointEvery - 1);
    // Empty when all the hashes the two have in common agree, even if one recording is longer.
    return std::nullopt;
}

// Two builds that differ in one value the run meets only once a helicopter comes (its rotor sits
// a centimetre higher in one): a recording made by either, played by the other, is told to part
// in the second the first helicopter appeared, both ways round, not only at the end.
TEST(Replay, ADifferenceBetweenTwoBuildsIsNamedByTheSecondItFirstShows) {
    const std::string dir = tempDir("planted");
    const std::vector<std::string> ride = {"--headless", "--env", "0", "--mode", "endless", "--autoplay", "--seconds", "30", "--seed", "4"};
    auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        // The list came in by value, so adding to it leaves ride as it was for the next run.
        args.insert(args.end(), more);
        return args;
    };
    PlantedData other("prefabs/combat/helicopter.json", "10.24", "10.25");
    // Each run has a saves database of its own. With a shared one, the second run would start from
    // what the first had stored, and the two would differ for a reason other than the planted
    // value.
    Result mine = runFresh(with(ride, {"--record", dir + "/mine.lsr", "--settings-db", dir + "/mine.db"}));
    ASSERT_EQ(mine.code, 0) << mine.err;
    Result theirs;
    {
        // The planted data holds for this block alone, so the replay further down by this build
        // reads the original files again.
        UsingData use(other);
        theirs = runFresh(with(ride, {"--record", dir + "/theirs.lsr", "--settings-db", dir + "/theirs.db"}));
    }
    ASSERT_EQ(theirs.code, 0) << theirs.err;
    // Checked before the recordings are compared, so a helicopter that did not appear in the 30
    // seconds is told apart from a difference without effect.
    ASSERT_GT(other.planted, 0) << "the helicopter was never loaded";
    Recording a, b;
    std::string error;
    ASSERT_TRUE(a.load(dir + "/mine.lsr", error)) << error;
    ASSERT_TRUE(b.load(dir + "/theirs.lsr", error)) << error;
    const std::optional<std::uint32_t> parted = firstParting(a, b);
    ASSERT_TRUE(parted) << "the planted difference never reached the run";
    // With a gap of 60, a first difference is found at frame 59, 119, 179 and so on. Being above
    // 60 therefore means that at least the first hash agreed and that the planted value took
    // effect during the ride.
    ASSERT_GT(*parted, a.checkpointEvery) << "the difference shows from the start: it names no later second";
    // Rebuilds the range the replay should print from the last frame of the second: with 539 and a
    // gap of 60 it reads "frames 480 to 539".
    const std::string named = "first differs from the recording in frames " + std::to_string(*parted + 1 - a.checkpointEvery) + " to " +
                              std::to_string(*parted) + " (state ";

    Result mineByTheirs;
    {
        UsingData use(other);
        mineByTheirs = runFresh({"--headless", "--replay", dir + "/mine.lsr"});
    }
    Result theirsByMine = runFresh({"--headless", "--replay", dir + "/theirs.lsr"});
    // Both directions must name the same second, because each replay meets the difference at the
    // frame where the two recordings themselves part. Each must also print its usual verdict line
    // and return 1, the code for a replay that does not match.
    for (const Result* play : {&mineByTheirs, &theirsByMine}) {
        EXPECT_EQ(play->code, 1);
        EXPECT_NE(play->err.find(named), std::string::npos) << "expected \"" << named << "\" in: " << play->err;
        EXPECT_NE(play->out.find(" frames, final state "), std::string::npos) << "no verdict line: " << play->out;
    }
}

// A scenario's placed copy is part of the run it was placed in: the run kept for the player plays
// back to its recorded end with the copy made again where and when it was; without it (as
// recordings were before they held placed objects) the run parts from the recording.
TEST(Replay, AnObjectAScenarioPlacesIsMadeAgainWhenItsRunIsPlayedBack) {
    const std::string dir = tempDir("placed");
    // The steps press and release Return, let one second pass and place a sedan 40 units along z
    // from the Player. The scenario then waits for the game to end and for the results panel's
    // ReplayGroup to become active, with a limit on each wait so that a run without a crash cannot
    // hang.
    std::ofstream(dir + "/crash.json") << R"({
 "scene": "highway", "seed": 5, "frameTime": 0.016666667,
 "statics": {"MainMenu::timed": false, "MainMenu::fuel": false, "MainMenu::endless": true, "MainMenu::CurrentLevel": 1, "MainMenu::Environment": 0},
 "steps": [
  {"frames": 2}, {"keyDown": "Return"}, {"frames": 1}, {"keyUp": "Return"},
  {"seconds": 1},
  {"spawn": "prefabs/traffic/sedan0.json", "from": "Player", "at": [0, 0, 40], "name": "placed sedan"},
  {"until": {"expect": "GamePlayController::isGameEnded", "equals": true}, "within": 10},
  {"until": {"expect": "UIWorld/GameEndMenu/ResultsCanvas/Panel/ReplayGroup.active", "equals": true}, "within": 8}
 ]})";
    Result run = runFresh({"--headless", "--scenario", dir + "/crash.json", "--replays-dir", dir, "--settings-db", dir + "/saves.db"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    std::string kept;
    // Searches by the start of the name, so the test does not depend on how environment and mode
    // are spelled in it. The prefix also passes over a best run, the script and the saves database
    // in the same folder.
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("last-", 0) == 0) kept = e.path().string();
    ASSERT_FALSE(kept.empty()) << "the run was not kept: " << run.err;
    Recording r;
    std::string error;
    ASSERT_TRUE(r.load(kept, error)) << error;
    // Asserted, not just expected, because the next checks index the first placement.
    ASSERT_EQ(r.placements.size(), 1u);
    EXPECT_EQ(r.placements[0].prefab, "prefabs/traffic/sedan0.json");
    EXPECT_EQ(r.placements[0].name, "placed sedan");
    EXPECT_TRUE(r.result.crashed);

    Result play = runFresh({"--headless", "--replay", kept});
    EXPECT_EQ(play.code, 0) << play.out << play.err;
    EXPECT_NE(play.out.find("the same as recorded"), std::string::npos) << play.out << play.err;

    // Takes away the placed sedan but keeps the frames and hashes of the run that had it. The
    // replay then goes on without that car and must part from the recorded hashes.
    r.placements.clear();
    ASSERT_TRUE(r.save(dir + "/without.lsr", error)) << error;
    Result without = runFresh({"--headless", "--replay", dir + "/without.lsr"});
    EXPECT_EQ(without.code, 1);
    EXPECT_NE(without.err.find("first differs from the recording in frames"), std::string::npos) << without.err;
}

// The run is recorded under a settings file with values chosen by the test, while the replay gets
// no --config. Equal final hashes show that the settings were taken from the recording.
TEST(Replay, ThePlayersOwnSettingsTravelWithTheRecording) {
    const std::string dir = tempDir("settings");
    const std::string file = dir + "/run.lsr", config = dir + "/settings.json";
    std::ofstream(config) << R"({"cameraView": 0, "deadZone": 0.3, "tiltSensitivity": 0.5})";
    Result rec = runFresh({"--headless", "--env", "0", "--mode", "endless", "--autoplay", "--seconds", "20", "--config", config,
                         "--record", file});
    ASSERT_EQ(rec.code, 0) << rec.err;
    // Played back where the settings are the defaults: the recorded ones hold.
    Result play = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(play.code, 0) << play.err;
    EXPECT_EQ(finalState(play.out, "replay: "), finalState(rec.out, "record: "));
}

// A recording that decode() accepts, with its fields filled in and several values at the edge of
// what is allowed. The refusal tests change one thing in it at a time, so it must stay valid as a
// whole: a second bad value here could be reported in place of the one under test.
Recording sample() {
    using K = Input::Event::Kind;
    Recording r;
    // Uses the upper 32 bits as well, so a seed cut to 32 bits on the way would be noticed.
    r.seed = 0xFEEDFACE12345678ull;
    r.scene = 7;
    r.environment = 2;
    r.level = 3;
    r.quads = 1;
    r.endless = true;
    r.music = false;
    r.preferences = "deserte";
    r.tiltSensitivity = 1.5f;
    r.tiltNeutral = -0.25f;
    r.width = 1920;
    r.height = 886;
    r.desktopHost = true;
    // A negative number and the largest int are both legal stored values and have to survive the
    // encoding.
    r.store = {{"coins", 1200}, {"deserte", -3}, {"highwayt", 2147483647}};
    r.settings = {{"steering", "buttons"}, {"deadZone", "0.1"}};
    Recording::Frame a;
    // The two kinds of frame divide the work: a carries one event of each key, pointer and touch
    // kind, with negative and large coordinates and a negative touch id, while b carries tilt,
    // orientation, stick and a change of window size.
    a.dt = 1.0f / 60;
    a.input.events = {{K::KeyDown, "LeftArrow", vec2(0), 0}, {K::KeyUp, "Keypad Enter", vec2(0), 0},
                      {K::PointerDown, "", vec2(10.5f, -3), 0}, {K::PointerUp, "", vec2(11, 4), 0},
                      {K::PointerMove, "", vec2(1e5f, 2), 0}, {K::TouchDown, "", vec2(5, 6), 3},
                      {K::TouchMove, "", vec2(7, 8), -2}, {K::TouchUp, "", vec2(9, 10), 3}};
    a.focus = false;
    Recording::Frame b;
    b.dt = 0.2f;
    b.input.acceleration = vec3(0.3f, -0.1f, -0.9f);
    b.input.orientation = DeviceOrientation::LandscapeLeft;
    b.input.stickX = -0.5f;
    b.input.directAcceleration = true;
    b.screen = std::make_pair(800, 600);
    b.focus = true;
    // The second b is the same as the frame before it, which covers a frame in which nothing has
    // changed.
    r.frames = {a, b, b};
    r.runStart = 1;
    r.crash = 2;
    r.runEnd = 2;
    r.result = {345, 67, 8, true, true};
    // The same question appears twice with different answers, so the list has to keep its order
    // and its repeats and cannot be reduced to one answer per method.
    r.hostAnswers = {{"getLanguageType", 1}, {"getGGtype", 3}, {"getLanguageType", -7}};
    // Messages are kept in rising frame order, and with three frames the last index they may use
    // is 2. The second text mixes multi-byte characters with a space.
    r.hostMessages = {{0, {"ADManager", "onAdClosed", ""}}, {2, {"Canvas", "say", "你好 there"}}};
    // A placement may carry frame 3, one past the last index, where a host message may not. The
    // coordinate of 1e5 is large but still accepted.
    r.placements = {{0, "prefabs/traffic/sedan0.json", {0, 0, 60}, ""}, {3, "prefabs/pickups/magnet.json", {-1.5f, 0.5f, 1e5f}, "the magnet"}};
    r.track = {{1.5f, 10}, {-2, 20.25f}};
    r.finalHash = 0x0123456789ABCDEFull;
    // With a gap of one frame, three frames allow three hashes, so this list is exactly full and a
    // fourth would be refused.
    r.checkpointEvery = 1;
    r.checkpoints = {1, 0xFFFFFFFFFFFFFFFFull, 3};
    r.quit = true;
    return r;
}

// Encodes the sample, decodes it into a fresh Recording and compares the two field by field. A
// field added to the format needs a value in sample() and a check here, or its loss would go
// unnoticed.
TEST(Replay, EveryPartOfARecordingRoundTrips) {
    const Recording r = sample();
    Recording back;
    std::string error;
    // The name passed here is used to begin error messages. The bytes come from memory and no file
    // is opened.
    ASSERT_TRUE(back.decode(r.encode(), "x.lsr", error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.environment, r.environment);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.quads, r.quads);
    EXPECT_EQ(back.endless, r.endless);
    EXPECT_EQ(back.timed, r.timed);
    EXPECT_EQ(back.music, r.music);
    EXPECT_EQ(back.preferences, r.preferences);
    EXPECT_EQ(back.tiltSensitivity, r.tiltSensitivity);
    EXPECT_EQ(back.tiltNeutral, r.tiltNeutral);
    EXPECT_EQ(back.width, r.width);
    EXPECT_EQ(back.height, r.height);
    EXPECT_EQ(back.desktopHost, r.desktopHost);
    EXPECT_EQ(back.store, r.store);
    EXPECT_EQ(back.settings, r.settings);
    // Sizes are asserted before each loop, since the loops index the decoded lists by the counts
    // of the original.
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t k = 0; k < r.frames.size(); ++k) {
        SCOPED_TRACE(k);
        const auto &x = r.frames[k], &y = back.frames[k];
        // An exact comparison, also for floats: a frame time such as 1/60 has to come back
        // unrounded, or the replay would step the game by different amounts.
        EXPECT_EQ(y.dt, x.dt);
        EXPECT_EQ(y.input.acceleration, x.input.acceleration);
        EXPECT_EQ(y.input.orientation, x.input.orientation);
        EXPECT_EQ(y.input.stickX, x.input.stickX);
        EXPECT_EQ(y.input.directAcceleration, x.input.directAcceleration);
        EXPECT_EQ(y.focus, x.focus);
        EXPECT_EQ(y.screen, x.screen);
        ASSERT_EQ(y.input.events.size(), x.input.events.size());
        for (size_t e = 0; e < x.input.events.size(); ++e) {
            EXPECT_EQ(y.input.events[e].kind, x.input.events[e].kind);
            EXPECT_EQ(y.input.events[e].key, x.input.events[e].key);
            EXPECT_EQ(y.input.events[e].p, x.input.events[e].p);
            EXPECT_EQ(y.input.events[e].id, x.input.events[e].id);
        }
    }
    EXPECT_EQ(back.runStart, r.runStart);
    EXPECT_EQ(back.crash, r.crash);
    EXPECT_EQ(back.result.distance, 345);
    EXPECT_EQ(back.result.closeCalls, 8);
    EXPECT_TRUE(back.result.crashed);
    EXPECT_TRUE(back.result.won);
    EXPECT_EQ(back.runEnd, r.runEnd);
    ASSERT_EQ(back.hostAnswers.size(), r.hostAnswers.size());
    for (size_t k = 0; k < r.hostAnswers.size(); ++k) {
        EXPECT_EQ(back.hostAnswers[k].method, r.hostAnswers[k].method);
        EXPECT_EQ(back.hostAnswers[k].value, r.hostAnswers[k].value);
    }
    ASSERT_EQ(back.hostMessages.size(), r.hostMessages.size());
    for (size_t k = 0; k < r.hostMessages.size(); ++k) {
        EXPECT_EQ(back.hostMessages[k].frame, r.hostMessages[k].frame);
        EXPECT_EQ(back.hostMessages[k].message.object, r.hostMessages[k].message.object);
        EXPECT_EQ(back.hostMessages[k].message.method, r.hostMessages[k].message.method);
        EXPECT_EQ(back.hostMessages[k].message.arg, r.hostMessages[k].message.arg);
    }
    ASSERT_EQ(back.placements.size(), r.placements.size());
    for (size_t k = 0; k < r.placements.size(); ++k) {
        EXPECT_EQ(back.placements[k].frame, r.placements[k].frame);
        EXPECT_EQ(back.placements[k].prefab, r.placements[k].prefab);
        EXPECT_EQ(back.placements[k].at, r.placements[k].at);
        EXPECT_EQ(back.placements[k].name, r.placements[k].name);
    }
    EXPECT_EQ(back.track, r.track);
    EXPECT_EQ(back.finalHash, r.finalHash);
    EXPECT_EQ(back.checkpointEvery, r.checkpointEvery);
    EXPECT_EQ(back.checkpoints, r.checkpoints);
    EXPECT_TRUE(back.quit);
}

// Rewrites the payload's checksum, so a change inside it is read rather than caught as damage.
std::string resealed(std::string bytes) {
    // The layout is a 14-byte head, the payload and a 4-byte checksum. The head holds 8 bytes of
    // signature, 2 of format number and 4 of payload size. The input needs at least 18 bytes, or n
    // would wrap round. The size in the head is left alone, so a caller that changes the payload's
    // length must correct that first.
    const size_t head = 14, n = bytes.size() - head - 4;
    // The usual CRC-32, worked out bit by bit with the reflected polynomial and inverted at the
    // start and end. It does not call crc32(), so the checksum here does not depend on the game's
    // own routine.
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= std::uint8_t(bytes[head + i]);
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    // Stored with the lowest byte first, like the numbers in the head.
    for (int k = 0; k < 4; ++k) bytes[head + n + size_t(k)] = char((c >> (8 * k)) & 0xFF);
    return bytes;
}

TEST(Replay, DamagedAndForeignFilesAreRefusedWithAReason) {
    const std::string good = sample().encode();
    Recording odd = sample();
    // encode() writes such values as they are and seals them with a correct checksum. The file is
    // therefore sound as a container, and the refusal has to come from the range checks in
    // decode().
    odd.frames[1].dt = std::nanf("");
    const std::string nanFrame = odd.encode();
    // Starts again from a fresh sample, so each file is wrong in one way and the reason given can
    // be tied to it.
    odd = sample();
    odd.environment = 9;
    const std::string badEnvironment = odd.encode();
    odd = sample();
    // Puts the message of frame 2 ahead of the one of frame 0.
    std::swap(odd.hostMessages.front(), odd.hostMessages.back());
    const std::string messagesBackwards = odd.encode();
    odd = sample();
    odd.hostMessages.back().frame = 3;  // past the last frame
    const std::string messageAfterTheEnd = odd.encode();
    // Values the command line would refuse: the game's arithmetic on them is sized for its ranges.
    auto with = [](auto change) {
        Recording r = sample();
        change(r);
        return r.encode();
    };
    const std::string hugeLevel = with([](Recording& r) { r.level = 2147483647; });
    const std::string negativeLevel = with([](Recording& r) { r.level = -1; });
    const std::string farScene = with([](Recording& r) { r.scene = 10000; });
    const std::string otherVehicle = with([](Recording& r) { r.quads = 3; });
    const std::string noCheckpointGap = with([](Recording& r) { r.checkpointEvery = 0; });
    // Four hashes with a gap of one frame, while three frames have room for three.
    const std::string tooManyCheckpoints = with([](Recording& r) { r.checkpointEvery = 1, r.checkpoints.assign(4, 7); });
    // A placed object names a data file the game reads: only prefabs, and nothing outside them.
    const std::string placedOutside = with([](Recording& r) { r.placements[0].prefab = "prefabs/../../../etc/passwd.json"; });
    // A data file by its ending, but outside the prefabs folder.
    const std::string placedNotPrefab = with([](Recording& r) { r.placements[0].prefab = "scenes/highway.json"; });
    const std::string placedBackwards = with([](Recording& r) { std::swap(r.placements.front(), r.placements.back()); });
    // The sample already has an accepted placement at frame 3, equal to its number of frames, so 4
    // is the first value that is too large.
    const std::string placedAfterTheEnd = with([](Recording& r) { r.placements.back().frame = 4; });
    const std::string placedFar = with([](Recording& r) { r.placements[0].at.x = 2e6f; });
    // The label shown when the case fails, the bytes to decode and a part of the reason that must
    // be given.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string newer = good;
    // Byte 8 is the low byte of the format number, just after the 8 bytes of signature. The
    // checksum covers the payload alone, so it still holds and the format check is what has to
    // refuse the file.
    newer[8] = char(Recording::kFormat + 1);
    std::string older = good;
    older[8] = char(Recording::kFormat - 1);
    std::string flipped = good;
    // Byte 40 lies in the payload, past the 14-byte head. Signature, format and size remain
    // correct, which leaves the checksum to catch the change.
    flipped[40] = char(flipped[40] ^ 0x10);
    std::string longer = good + "x";
    // A frame count of a billion, checksum made good: refused before anything is reserved.
    std::string manyFrames;
    {
        Recording empty;
        empty.frames.clear();
        manyFrames = empty.encode();
    }
    // Each case is decoded under the name in.lsr. The one cut by 9 bytes loses the checksum and
    // the last 5 bytes of payload, so it is shorter than its head announces. The one with an added
    // byte is longer than announced.
    const std::vector<Case> cases = {
        {"empty", "", "not a Lane Splitter replay"},
        {"a text file", "{\"scene\": 1}\n", "not a Lane Splitter replay"},
        {"a newer format", newer, "made by a newer version"},
        {"an older format", older, "made by an older version"},
        {"a level beyond the last", hugeLevel, "the level is out of range"},
        {"a negative level", negativeLevel, "the level is out of range"},
        {"a scene index beyond the command line's", farScene, "the scene is out of range"},
        {"a vehicle the game lacks", otherVehicle, "the vehicle is out of range"},
        {"no frames between state hashes", noCheckpointGap, "the frames between state hashes are out of range"},
        {"more state hashes than frames", tooManyCheckpoints, "the number of state hashes is out of range"},
        {"cut short", good.substr(0, good.size() - 9), "cut short"},
        {"stray bytes after it", longer, "stray bytes"},
        {"a flipped bit", flipped, "checksum does not match"},
        {"a frame time that is not a number", nanFrame, "a frame time is out of range"},
        {"an environment the game lacks", badEnvironment, "the environment is out of range"},
        {"host messages out of order", messagesBackwards, "the host messages are out of order"},
        {"a host message after the last frame", messageAfterTheEnd, "a host message's frame is out of range"},
        {"a placed prefab outside the prefabs", placedOutside, "a placed object's prefab is not a prefab file"},
        {"a placed file that is no prefab", placedNotPrefab, "a placed object's prefab is not a prefab file"},
        {"placed objects out of order", placedBackwards, "the placed objects are out of order"},
        {"an object placed after the last frame", placedAfterTheEnd, "a placed object's frame is out of range"},
        {"an object placed beyond the world", placedFar, "a placed object's position is out of range"},
        {"only a header", good.substr(0, 14), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r;
        std::string error;
        EXPECT_FALSE(r.decode(c.bytes, "in.lsr", error));
        // The reason must begin with the file's name, so a player can tell which file was refused.
        EXPECT_EQ(error.rfind("in.lsr: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A refused file leaves no frames behind, so there is no half-read recording that could be
        // played by mistake.
        EXPECT_TRUE(r.frames.empty());
    }
    // The frame count sits after the stored keys of an otherwise empty recording.
    std::string huge = manyFrames;
    // before the host's answers and messages, the run marks, result, track, state hashes, hash
    // and placed objects
    const size_t countAt = huge.size() - 4 - 8 - 2 - 10 - 1 - 1;
    // The frame count sits 26 bytes from the end: 4 of checksum, 1 for the number of placements, 8
    // of final hash, 2 for the hash gap and count, 10 for the other empty parts, and the count's
    // own byte. These two checks help to notice when a change of the format has moved it, in which
    // case the sum above has to be adjusted.
    ASSERT_EQ(huge[countAt - 1], 0) << "no settings before it";
    ASSERT_EQ(huge[countAt], 0);
    // Seven bits to a byte, lowest first, with the top bit set on all but the last: 0 + 20 × 2^7 +
    // 107 × 2^14 + 92 × 2^21 + 3 × 2^28 = 1,000,000,000. One byte becomes five, so the payload
    // grows by four.
    huge.replace(countAt, 1, std::string("\x80\x94\xEB\xDC\x03", 5));  // 1e9 as a varint
    // Corrects the payload size at offset 10, which is the whole length less the 14-byte head and
    // the 4-byte checksum. One byte holds the value and three zeros follow, so this works while
    // the payload stays under 256 bytes.
    huge.replace(10, 4, std::string(1, char(huge.size() - 18)) + std::string(3, '\0'));
    Recording r;
    std::string error;
    // Needs the fresh checksum, since otherwise the file would be refused as damaged before its
    // frame count was looked at.
    EXPECT_FALSE(r.decode(resealed(huge), "in.lsr", error));
    EXPECT_NE(error.find("the number of frames is out of range"), std::string::npos) << error;
}

TEST(Replay, AMissingFileOrAClashingOptionIsRefused) {
    Result missing = runFresh({"--headless", "--replay", ::testing::TempDir() + "/no-such.lsr"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
    // The file x.lsr need not exist: the clash between the two options must be reported before any
    // attempt to read the recording.
    Result both = runFresh({"--headless", "--replay", "x.lsr", "--autoplay"});
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.err.find("--replay plays a recording as it was"), std::string::npos) << both.err;
}

// Keeps four runs one after another in the same folder, so each step builds on the files of the
// one before. After 300, a run of 120 replaces the last run but leaves the best at 300, and 450
// then replaces both.
TEST(Replay, TheLastRunIsAlwaysKeptAndTheBestOnlyWhenItWentFarther) {
    const std::string dir = tempDir("kept");
    // keepRun() is not told the environment or mode. The sample says environment 2, yet its files
    // are expected under 1, so the names follow these settings and not the recording. Without
    // these calls they would depend on whichever test ran before.
    RunSettings::chooseEnvironment(1);
    RunSettings::chooseMode(kEndlessMode);
    const std::string last = keptReplayPath(dir, "last", 1, kEndlessMode), best = keptReplayPath(dir, "best", 1, kEndlessMode);
    // Pins the file name as text, because the paths used in the rest of the test are made by the
    // same function and could not show a change in it.
    EXPECT_EQ(last, dir + "/last-snow-endless.lsr");
    struct Step {
        int distance;
        // The distance the best file should hold once this run has been kept.
        int bestAfter;
    };
    // First run, a shorter one, a farther one, an equal one.
    const std::vector<Step> steps = {{300, 300}, {120, 300}, {450, 450}, {450, 450}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distance);
        Recording r = sample();
        r.result.distance = s.distance;
        std::string error;
        ASSERT_TRUE(keepRun(r, dir, error)) << error;
        Recording l, b;
        ASSERT_TRUE(l.load(last, error)) << error;
        ASSERT_TRUE(b.load(best, error)) << error;
        EXPECT_EQ(l.result.distance, s.distance);
        EXPECT_EQ(b.result.distance, s.bestAfter);
    }
    // A best that cannot be read is replaced rather than kept forever.
    std::ofstream(best, std::ios::trunc) << "garbage";
    Recording r = sample();
    // Far shorter than the 450 reached before. It still becomes the best, since an unreadable file
    // has no distance to beat.
    r.result.distance = 5;
    std::string error;
    ASSERT_TRUE(keepRun(r, dir, error)) << error;
    Recording b;
    ASSERT_TRUE(b.load(best, error)) << error;
    EXPECT_EQ(b.result.distance, 5);
    // No partly written file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(best + ".part"));
}

// A host that answers what it is told to and says so in every message it sends.
struct TellingHost : HostBridge {
    // Filled by the test. The lookup in callActivityInt() uses operator[], so a question without
    // an entry is answered with 0 and gains an entry.
    std::map<std::string, int> answers;
    // Sent along with each reply, so a test can tell which of two hosts it came from.
    std::string voice;
    // Replies by posting a message named after the call: showInsert is answered with
    // showInsertDone. Calls that carry an argument get no reply.
    void callStatic(const std::string&, const std::string& method) override { post({"ADManager", method + "Done", voice}); }
    void callStatic(const std::string&, const std::string&, const std::string&) override {}
    int callActivityInt(const std::string& method) override { return answers[method]; }
};

// Records two answers and one reply from a first host, then plays them back over a second host
// that would answer differently. What the player of the recording sees must come from the first.
TEST(Replay, TheHostsAnswersAndMessagesComeBackFromTheRecordingNotFromTheHostAtHand) {
    Recording rec;
    // The recording needs frames before a message is collected, because the message is filed under
    // the last frame there is: three frames make that frame 2.
    rec.frames.resize(3);
    auto recordedOwn = std::make_unique<TellingHost>();
    recordedOwn->answers = {{"getLanguageType", 1}, {"getGGtype", 3}};
    recordedOwn->voice = "at home";
    SessionHost recording(std::move(recordedOwn));
    recording.recordInto(&rec);
    EXPECT_EQ(recording.callActivityInt("getLanguageType"), 1);
    recording.callStatic("Host", "showInsert");
    recording.collectIncoming();  // delivered in frame 2, the last one so far
    EXPECT_EQ(recording.callActivityInt("getGGtype"), 3);
    EXPECT_EQ(recording.takeMessages().size(), 1u);

    // Elsewhere: another language, another kind of ads, other replies.
    auto otherOwn = std::make_unique<TellingHost>();
    otherOwn->answers = {{"getLanguageType", 0}, {"getGGtype", 1}, {"unasked", 5}};
    otherOwn->voice = "abroad";
    SessionHost playing(std::move(otherOwn));
    std::uint32_t frame = 0;
    // The host asks for the frame through this function, which captures the variable by reference.
    // Changing frame below is therefore all it takes to move playback forward.
    playing.playBack(&rec, [&] { return frame; });
    // The recorded 1, where the host at hand would say 0.
    EXPECT_EQ(playing.callActivityInt("getLanguageType"), 1);
    playing.callStatic("Host", "showInsert");  // the host at hand still shows it; its reply is dropped
    // The recorded reply belongs to frame 2, so frames 0 and 1 must deliver nothing. The loop ends
    // with frame at 2, and the collection after it relies on that value.
    for (frame = 0; frame < 2; ++frame) {
        playing.collectIncoming();
        EXPECT_TRUE(playing.takeMessages().empty()) << frame;
    }
    playing.collectIncoming();
    const auto delivered = playing.takeMessages();
    // Exactly one message: the recorded one. A second would mean that the reply of the host at
    // hand had come through as well.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].method, "showInsertDone");
    EXPECT_EQ(delivered[0].arg, "at home");
    EXPECT_EQ(playing.callActivityInt("getGGtype"), 3);
    // A question the run never asked is the host at hand's to answer.
    EXPECT_EQ(playing.callActivityInt("unasked"), 5);
}

// A run that ends by reaching its goal, with no crash, must be kept like any other. The fixed seed
// makes the ride the same each time, so the win can be relied on.
TEST(Replay, ARunThatWinsItsLevelIsKeptToo) {
    const std::string dir = tempDir("won");
    // Level 1 of the timed highway: the bot reaches the coin target well within the time.
    Result r = runFresh({"--headless", "--autoplay", "--env", "0", "--mode", "timed", "--level", "1", "--seed", "1",
                       "--seconds", "45", "--replays-dir", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    Recording last;
    std::string error;
    ASSERT_TRUE(last.load(keptReplayPath(dir, "last", 0, kTimedMode), error)) << error;
    EXPECT_TRUE(last.result.won);
    EXPECT_FALSE(last.result.crashed);
    EXPECT_GE(last.result.coins, 30);
    // Both marks are asserted to be present before they are read, since reading an empty optional
    // is undefined.
    ASSERT_TRUE(last.runEnd.has_value());
    ASSERT_TRUE(last.runStart.has_value());
    EXPECT_GT(*last.runEnd, *last.runStart);
    // The folder was empty at the start, so the first run kept is also the best one.
    EXPECT_TRUE(std::filesystem::exists(keptReplayPath(dir, "best", 0, kTimedMode)));
    // What was kept plays back to the state it was kept in.
    const std::string file = keptReplayPath(dir, "last", 0, kTimedMode);
    Result back = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(back.code, 0) << back.err;
    EXPECT_NE(back.out.find("the same as recorded"), std::string::npos) << back.out;
}

// An automatic run without --replays-dir must write no recordings of its own accord. The user's
// data folder is pointed at an empty one for the run, so anything written there can be seen and
// real files are not touched.
TEST(Replay, UnattendedRunsKeepNothingInThePlayersFolder) {
    const std::string home = tempDir("xdg");
    const char* was = std::getenv("XDG_DATA_HOME");
    // Copied because setenv() may invalidate the pointer that getenv() returned. The pointer
    // itself is used afterwards just to tell whether the variable was set.
    const std::string saved = was ? was : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    Result r = runFresh({"--headless", "--env", "0", "--mode", "endless", "--autoplay", "--seconds", "3"});
    // Put back before the checks, so a failure cannot carry the changed folder into other tests. A
    // variable that was not set is removed, not set to an empty text.
    if (was) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    // A run that failed at the start would also leave the folder empty, so the next check means
    // something only together with this one.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home + "/lanesplitter"));
}

}  // namespace
}  // namespace ls
