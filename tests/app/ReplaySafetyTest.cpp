// A replay is only a record of what happened: playing one never acts on the machine (no page, no
// ad, no quit, no toast outside the window), always ends with its verdict, refuses header values
// the command line would refuse and files that would cost too much to hold; and a recording or kept
// run is only ever written over a regular file, whole.
#include "App.h"
#include "Replay.h"

#include "common/GameStatics.h"
#include "common/RunApp.h"
#include "core/RunSettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ls {
namespace {

namespace fs = std::filesystem;

AppResult runFresh(const std::vector<std::string>& args) {
    resetGameStatics();
    return runApp(args);
}

std::string tempDir(const std::string& name) {
    // The process's own: another run of the suite at the same time must not share it.
    std::string dir = ::testing::TempDir() + "/replay-safety-" + std::to_string(::getpid()) + "-" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The recordings under tests/data/replays were made by format 4 of the game; their payload only
// lacks the state hashes and the placed objects (none here), so they are lifted to the current
// format to be played.
std::string lifted(const std::string& name, const std::string& dir) {
    std::string b = readAll(std::string(LS_TEST_DATA) + "/replays/" + name);
    const size_t head = 14;
    std::string payload = b.substr(head, b.size() - head - 4);
    payload.insert(payload.size() - 8, std::string{char(Recording::kCheckpointEvery), 0});
    payload.push_back(0);
    std::string out = b.substr(0, 8);
    for (int k = 0; k < 2; ++k) out.push_back(char((Recording::kFormat >> (8 * k)) & 0xFF));
    for (int k = 0; k < 4; ++k) out.push_back(char((payload.size() >> (8 * k)) & 0xFF));
    out += payload;
    const std::uint32_t c = crc32(payload.data(), payload.size());
    for (int k = 0; k < 4; ++k) out.push_back(char((c >> (8 * k)) & 0xFF));
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

// A recording of the splash screen, headless: `frames` frames with no input.
std::string splashRecording(const std::string& dir, int frames) {
    const std::string file = dir + "/splash.lsr";
    AppResult rec = runFresh({"--headless", "--scene", "0", "--frames", std::to_string(frames), "--record", file});
    EXPECT_EQ(rec.code, 0) << rec.err;
    return file;
}

TEST(ReplaySafety, TapsOnPagesInARecordingOpenNothing) {
    const std::string dir = tempDir("pages");
    // Any browser the game would start is this one, which notes the page.
    const std::string bin = dir + "/bin", opened = dir + "/opened";
    fs::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$@\" >> " << opened << "\n";
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    for (const char* name : {"replay-opens-browser.lsr", "replay-privacy-click-recorded.lsr"}) {
        SCOPED_TRACE(name);
        // Made by an older build, they may no longer end in their recorded state; they still
        // play to their end and say so.
        AppResult play = runFresh({"--headless", "--replay", lifted(name, dir)});
        EXPECT_LE(play.code, 1) << play.err;
        EXPECT_NE(play.out.find("replay: "), std::string::npos) << play.out;
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(fs::exists(opened)) << readAll(opened);
}

// A host that notes every call that reaches it.
struct NotingHost : HostBridge {
    std::vector<std::string> calls;
    void callStatic(const std::string&, const std::string& method) override { calls.push_back(method); }
    void callStatic(const std::string&, const std::string& method, const std::string& arg) override { calls.push_back(method + " " + arg); }
    int callActivityInt(const std::string& method) override { return method == "getGGtype" ? 3 : 0; }
    void openUrl(const std::string& url) override { calls.push_back("open " + url); }
};

TEST(ReplaySafety, DuringPlaybackNothingReachesTheHostAndToastsStayInTheWindow) {
    Recording rec;
    rec.frames.resize(2);
    rec.hostMessages = {{1, {"ADManager", "onAdClosed", ""}}};
    auto own = std::make_unique<NotingHost>();
    NotingHost* seen = own.get();
    SessionHost host(std::move(own));
    std::vector<std::string> shown;
    host.showDuringPlayback([&](const std::string& text) { shown.push_back(text); });
    std::uint32_t frame = 0;
    host.playBack(&rec, [&] { return frame; });
    for (const char* method : {"more", "yszc", "exitGame", "showInsert", "showVideo", "enterTarnGameCenter"}) host.callStatic("Host", method);
    host.callStatic("Host", "androidToast", "Coins doubled!");
    host.openUrl("https://example.com/");
    frame = 1;
    host.collectIncoming();
    EXPECT_EQ(host.takeMessages().size(), 1u) << "the recorded reply still arrives";
    EXPECT_TRUE(seen->calls.empty()) << seen->calls.front();
    EXPECT_EQ(shown, std::vector<std::string>{"Coins doubled!"});
    // Live again: calls go through.
    host.playBack(nullptr, nullptr);
    host.callStatic("Host", "more");
    EXPECT_EQ(seen->calls, std::vector<std::string>{"more"});
}

TEST(ReplaySafety, ARunThatQuitsPartwayReplaysToItsRecordedEndAndAnEarlyStopFails) {
    const std::string dir = tempDir("quit");
    const std::string file = splashRecording(dir, 200);
    Recording r;
    std::string error;
    ASSERT_TRUE(r.load(file, error)) << error;
    ASSERT_FALSE(r.quit);
    // Back on the splash screen asks to quit; the recorded run did not, and went on.
    r.frames[30].input.events.push_back({Input::Event::Kind::KeyDown, "Escape", vec2(0), 0});
    r.frames[31].input.events.push_back({Input::Event::Kind::KeyUp, "Escape", vec2(0), 0});
    ASSERT_TRUE(r.save(file, error)) << error;
    AppResult play = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.out.find("200 frames"), std::string::npos) << play.out;
    EXPECT_NE(play.err.find("quits where the recording did not"), std::string::npos) << play.err;

    // Recorded with its quit (as a run that went on through one, like a soak's), it matches.
    r.quit = true;
    ASSERT_TRUE(r.save(file, error)) << error;
    play = runFresh({"--headless", "--replay", file});
    EXPECT_EQ(play.code, 0) << play.err;
    EXPECT_NE(play.out.find("200 frames, final state"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("the same as recorded"), std::string::npos) << play.out;

    // Stopped before its end, a replay says so and fails.
    play = runFresh({"--headless", "--replay", file, "--frames", "50"});
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.out.find("stopped at frame 50 of 200"), std::string::npos) << play.out;
}

TEST(ReplaySafety, ExtremeHeaderValuesAreRefusedAndStoredExtremesReplay) {
    const std::string dir = tempDir("header");
    AppResult level = runFresh({"--headless", "--replay", lifted("replay-level-overflow.lsr", dir)});
    EXPECT_EQ(level.code, 2);
    EXPECT_NE(level.err.find("the level is out of range"), std::string::npos) << level.err;
    // A saves database may hold any int: a replay starting from one plays to its verdict.
    for (const char* name : {"replay-store-coins-overflow.lsr", "replay-store-distance-overflow.lsr"}) {
        SCOPED_TRACE(name);
        AppResult play = runFresh({"--headless", "--replay", lifted(name, dir)});
        EXPECT_LE(play.code, 1) << play.err;
        EXPECT_NE(play.out.find("replay: "), std::string::npos) << play.out;
    }
}

TEST(ReplaySafety, ARecordingThatWouldCostTooMuchToHoldIsRefusedBeforeItIsHeld) {
    // Frames of 4,096 key presses each: two bytes a press on disk, a whole event in memory.
    Recording empty;
    empty.frames.clear();
    std::string bytes = empty.encode();
    const size_t countAt = bytes.size() - 4 - 8 - 2 - 10 - 1 - 1;
    ReplayWriter frames;
    constexpr size_t kFrames = 1200;
    frames.varint(kFrames);
    for (size_t k = 0; k < kFrames; ++k) {
        frames.u8(k == 0 ? 1 | 32 : 32);  // a frame time on the first, events on each
        if (k == 0) frames.f32(1.0f / 60);
        frames.varint(Recording::kMaxEventsPerFrame);
        for (std::uint32_t e = 0; e < Recording::kMaxEventsPerFrame; ++e) frames.event({Input::Event::Kind::KeyDown, "Escape", vec2(0), 0});
    }
    bytes.replace(countAt, 1, frames.out);
    std::string payload = bytes.substr(14, bytes.size() - 18);
    std::string file = bytes.substr(0, 10);
    for (int k = 0; k < 4; ++k) file.push_back(char((payload.size() >> (8 * k)) & 0xFF));
    file += payload;
    const std::uint32_t c = crc32(payload.data(), payload.size());
    for (int k = 0; k < 4; ++k) file.push_back(char((c >> (8 * k)) & 0xFF));
    ASSERT_LT(file.size(), Recording::kMaxBytes);
    Recording r;
    std::string error;
    EXPECT_FALSE(r.decode(file, "many.lsr", error));
    EXPECT_NE(error.find("it would take more than 256 MiB to load"), std::string::npos) << error;
    EXPECT_TRUE(r.frames.empty());
}

TEST(ReplaySafety, RecordingsAreWrittenOnlyOverRegularFilesAndNeverThroughAPlantedLink) {
    const std::string dir = tempDir("writes");
    // A FIFO where the recording should go stays a FIFO.
    const std::string fifo = dir + "/fifo.lsr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    AppResult rec = runFresh({"--headless", "--frames", "1", "--record", fifo});
    EXPECT_EQ(rec.code, 2);
    EXPECT_NE(rec.err.find(fifo), std::string::npos) << rec.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Nor is one read, or waited on, where the best run is kept.
    RunSettings::chooseEnvironment(0);
    RunSettings::chooseMode(kTimedMode);
    const std::string fifoDir = dir + "/fifo-kept";
    fs::create_directories(fifoDir);
    ASSERT_EQ(::mkfifo(keptReplayPath(fifoDir, "best", 0, kTimedMode).c_str(), 0600), 0);
    Recording some;
    some.frames.resize(3);
    std::string why;
    EXPECT_FALSE(keepRun(some, fifoDir, why));
    EXPECT_NE(why.find("FIFO"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_fifo(keptReplayPath(fifoDir, "best", 0, kTimedMode)));
    AppResult play = runFresh({"--headless", "--replay", fifo});
    EXPECT_EQ(play.code, 2);
    EXPECT_NE(play.err.find(fifo), std::string::npos) << play.err;
    // A link planted under the old temporary name of a kept run leads nowhere it could write.
    const std::string victim = dir + "/victim.txt", replays = dir + "/replays";
    std::ofstream(victim) << "someone else's file";
    fs::create_directories(replays);
    fs::create_symlink(victim, replays + "/last-highway-timed.lsr.part");
    fs::create_symlink(victim, replays + "/best-highway-timed.lsr.part");
    rec = runFresh({"--headless", "--autoplay", "--env", "0", "--mode", "timed", "--level", "1", "--seed", "1", "--seconds", "60",
                    "--replays-dir", replays});
    ASSERT_EQ(rec.code, 0) << rec.err;
    EXPECT_EQ(readAll(victim), "someone else's file");
    Recording kept;
    std::string error;
    EXPECT_TRUE(kept.load(replays + "/last-highway-timed.lsr", error)) << error;
}

TEST(ReplaySafety, KilledWritersOfKeptRunsNeverLeaveAHalfWrittenFile) {
    const std::string dir = tempDir("killed");
    RunSettings::chooseEnvironment(0);
    RunSettings::chooseMode(kEndlessMode);
    const std::string last = keptReplayPath(dir, "last", 0, kEndlessMode), best = keptReplayPath(dir, "best", 0, kEndlessMode);
    // A run of a few hundred kilobytes, so a kill often lands inside a write.
    Recording big;
    big.frames.resize(60000);
    for (size_t k = 0; k < big.frames.size(); ++k) big.frames[k].dt = 1.0f / 60 + float(k % 7) * 1e-4f;
    big.track.assign(20000, vec2(1, 2));
    std::mt19937 rng(11);
    int acknowledged = -1, failedWriters = 0;
    constexpr int kTrials = 60;
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            for (int i = 0;; ++i) {
                Recording r = big;
                r.result.distance = trial * 1000 + i;
                std::string error;
                if (!keepRun(r, dir, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    ::_exit(3);
                }
                (void)!::write(fds[1], &r.result.distance, sizeof r.result.distance);
            }
        }
        ::close(fds[1]);
        const int wait = int(rng() % 4);
        int v = 0;
        for (int got = 0; got < wait && ::read(fds[0], &v, sizeof v) == ssize_t(sizeof v); ++got) acknowledged = v;
        ::kill(child, SIGKILL);
        while (::read(fds[0], &v, sizeof v) == ssize_t(sizeof v)) acknowledged = v;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A writer that failed on its own (it says why) acknowledged nothing more; what it left
        // must still be whole.
        if (WIFEXITED(status)) ++failedWriters;
        if (acknowledged < 0) continue;
        SCOPED_TRACE(trial);
        Recording l, b;
        std::string error;
        ASSERT_TRUE(l.load(last, error)) << error;
        ASSERT_TRUE(b.load(best, error)) << error;
        EXPECT_GE(l.result.distance, acknowledged);
        EXPECT_GE(b.result.distance, acknowledged);
    }
    EXPECT_GE(acknowledged, 0) << "no write ever finished";
    EXPECT_LT(failedWriters, kTrials / 2);
    // Nothing but the two kept runs and, at most, the hidden temporaries the kills left behind.
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == fs::path(last).filename() || name == fs::path(best).filename()) continue;
        EXPECT_EQ(name[0], '.') << name;
    }
}

}  // namespace
}  // namespace ls
