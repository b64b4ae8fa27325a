#include "MainLoop.h"

#include "AppStart.h"
#include "Autoplay.h"
#include "Ghost.h"
#include "ReplayViewer.h"
#include "replay/KeptRuns.h"

#include "core/PlayerSettings.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Graphics.h"

#ifdef __EMSCRIPTEN__
#include "WebProbe.h"
#include "platform/host/WebHost.h"
#endif

#include <cmath>
#include <thread>

namespace ls {

namespace {

constexpr float kWindowFrameTime = 1.0f / 60.0f;
// A frame that took longer than this many steady frames means the machine is not keeping up;
// the world is then given the real elapsed time instead of the steady 1/60 s.
constexpr float kBehindFactor = 1.5f;

// A recording played back: its frame times, and the viewer's controls in a window.
class ReplayHook : public FrameHook {
public:
    ReplayHook(World& world, ReplayPlayer& player, bool window) : player_(player), viewer_(world, &player, window) {}
    float beforeFrame(float, bool) override { return player_.beforeFrame(); }
    void afterFrame(bool) override {
        player_.afterFrame();
        viewer_.afterFrame();
    }
    bool hurrying() const override { return viewer_.hurrying(); }
    bool stops() const override { return player_.done() || viewer_.stopped(); }
    bool stopped() const { return viewer_.stopped(); }
    int framesPerStep() const override { return viewer_.framesPerStep(); }

private:
    ReplayPlayer& player_;
    ReplayViewer viewer_;
};

// The session's own frames are recorded; those played again while watching are not.
class RecorderHook : public FrameHook {
public:
    explicit RecorderHook(Recorder& recorder) : recorder_(recorder) {}
    float beforeFrame(float dt, bool watching) override {
        if (!watching) recorder_.beforeFrame(dt);
        return dt;
    }
    void afterFrame(bool watching) override {
        if (!watching) recorder_.afterFrame();
    }

private:
    Recorder& recorder_;
};

// Endless runs in a window race the best kept run of their environment while the player's
// "ghost" setting is on.
class GhostHook : public FrameHook {
public:
    GhostHook(World& world, const Recorder& recorder, const std::string& dir) : recorder_(recorder), ghost_(world, dir) {}
    void afterFrame(bool watching) override {
        if (!watching) ghost_.afterFrame(recorder_);
    }

private:
    const Recorder& recorder_;
    Ghost ghost_;
};

// A run that has ended is kept as the last of its environment and mode, and as the best if it is;
// a daily run goes to the player's board, when the player chose one.
class KeepRunHook : public FrameHook {
public:
    KeepRunHook(World& world, Recorder& recorder, std::string dir, BoardClient* board)
        : world_(world), recorder_(recorder), dir_(std::move(dir)), board_(board) {}
    void afterFrame(bool watching) override {
        if (board_) board_->afterFrame();
        if (watching || !recorder_.takeRunEnded() || (dir_.empty() && !board_)) return;
        const Recording rec = recorder_.finish();
        std::string why;
        if (!dir_.empty() && !keepRun(rec, dir_, why)) world_.log().warning("the run is not kept: " + why);
        if (board_) board_->runEnded(rec);
    }

private:
    World& world_;
    Recorder& recorder_;
    std::string dir_;
    BoardClient* board_;
};

class AutoplayHook : public FrameHook {
public:
    explicit AutoplayHook(World& world) : bot_(world) {}
    float beforeFrame(float dt, bool watching) override {
        if (!watching) bot_.beforeFrame();
        return dt;
    }
    Autoplay& bot() { return bot_; }

private:
    Autoplay bot_;
};

// "watch replay" on the results screen plays the run just ended in this window; going back (or
// its end) leaves the player at the results screen as they were.
class WatchHook : public FrameHook {
public:
    WatchHook(World& world, Recorder* recorder, SessionHost* host) : watch_(world, recorder, host) {}
    float beforeFrame(float dt, bool) override { return watch_.beforeFrame(dt); }
    void afterFrame(bool) override { watch_.afterFrame(); }
    bool hurrying() const override { return watch_.hurrying(); }
    const WatchInGame& watch() const { return watch_; }

private:
    WatchInGame watch_;
};

}  // namespace

MainLoop::MainLoop(Session& s) : s_(s) {
    World& world = *s.world;
#ifdef __EMSCRIPTEN__
    // The page reads the game's values by path while it runs.
    setWebProbeWorld(&world);
#endif
    const Options& o = s.o;
    fixed_ = o.frameTime || s.scenario.frameTime() || !s.window();
    fixedDt_ = o.frameTime ? *o.frameTime : s.scenario.frameTime().value_or(kWindowFrameTime);
    // The order of the list is the order of the hooks around each frame.
    if (s.player) hooks_.push_back(std::make_unique<ReplayHook>(world, *s.player, s.window()));
    if (s.recorder) {
        hooks_.push_back(std::make_unique<RecorderHook>(*s.recorder));
        if (s.window() || s.scripted) hooks_.push_back(std::make_unique<GhostHook>(world, *s.recorder, s.keepDir));
        hooks_.push_back(std::make_unique<KeepRunHook>(world, *s.recorder, s.keepDir, s.board.get()));
    }
    if (o.autoplay) {
        auto bot = std::make_unique<AutoplayHook>(world);
        bot_ = &bot->bot();
        if (o.randomInput) bot_->setRandomInput(s.wo.seed);
        hooks_.push_back(std::move(bot));
    }
    auto watch = std::make_unique<WatchHook>(world, s.recorder && (s.window() || s.scripted) ? s.recorder.get() : nullptr, s.host);
    watching_ = &watch->watch();
    hooks_.push_back(std::move(watch));
    // An offscreen run draws every frame, as a window does; a headless one draws only for a screenshot.
    if (s.wo.graphics == GraphicsMode::Offscreen) world.graphics().setDrawWanted(true);
    last_ = std::chrono::steady_clock::now();
}

MainLoop::~MainLoop() {
#ifdef __EMSCRIPTEN__
    setWebProbeWorld(nullptr);
#endif
    // The last hooks made go first, as they would on the stack.
    while (!hooks_.empty()) hooks_.pop_back();
}

float MainLoop::frameTime() {
    float dt = fixedDt_;
    if (!s_.window()) return dt;
    pumpSdlEvents(*s_.world);
    if (fixed_) return dt;
    // The player's frame-rate cap: 30 or 60 frames a second, or the display's (vertical sync alone).
    const float step = PlayerSettings::current().frameCap == 30 ? 1.0f / 30.0f : kWindowFrameTime;
    auto now = std::chrono::steady_clock::now();
    float elapsed = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return elapsed > step * kBehindFactor ? elapsed : step;
}

void MainLoop::waitForNextFrame() {
    const int cap = PlayerSettings::current().frameCap;
#ifdef __EMSCRIPTEN__
    // In a page the browser paces the frames: every frame hands control back to it, which shows
    // the one just drawn and delivers input, at the display's rate or the player's cap.
    if (!s_.window()) return;
    bool paced = !fixed_ && cap != 0;
    for (auto& h : hooks_)
        if (h->hurrying()) paced = false;
    const float step = cap == 30 ? 1.0f / 30.0f : kWindowFrameTime;
    const auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(step));
    waitForBrowserFrame(paced ? std::chrono::duration<float>(due - std::chrono::steady_clock::now()).count() : 0.0f);
#else
    if (!s_.window() || fixed_ || cap == 0) return;
    for (auto& h : hooks_)
        if (h->hurrying()) return;
    const float step = cap == 30 ? 1.0f / 30.0f : kWindowFrameTime;
    std::this_thread::sleep_until(last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(step)));
#endif
}

void MainLoop::frame() {
    float dt = frameTime();
    const bool watching = watching_->watching();
    for (auto& h : hooks_) dt = h->beforeFrame(dt, watching);
    s_.world->frame(dt);
    ++frames_;
    for (auto& h : hooks_) h->afterFrame(watching);
    waitForNextFrame();
}

long long MainLoop::frameLimit() const {
    const Options& o = s_.o;
    if (o.frames) return *o.frames;
    if (o.seconds) return (long long)std::ceil(*o.seconds / double(fixedDt_) - 1e-3);
    if (s_.player) return (long long)s_.player->recording().frames.size();
    if (!s_.window()) return (long long)std::ceil(kDefaultHeadlessSeconds / double(fixedDt_) - 1e-3);
    return -1;
}

bool MainLoop::ended() const {
    // Random input finds the quit buttons too; a soak rides on through them.
    if (s_.world->quitRequested() && !s_.o.randomInput) return true;
    for (auto& h : hooks_)
        if (h->stops()) return true;
    return false;
}

bool MainLoop::stoppedByViewer() const {
    for (auto& h : hooks_)
        if (auto* r = dynamic_cast<const ReplayHook*>(h.get()); r && r->stopped()) return true;
    return false;
}

int MainLoop::run(std::ostream& out) {
    if (s_.scripted) return s_.scenario.run(*s_.world, fixedDt_, [this] { frame(); }, out) > 0 ? 1 : 0;
    const long long limit = frameLimit();
    while ((limit < 0 || frames_ < limit) && !ended()) {
        if (!s_.o.screenshot.empty() && limit >= 0 && frames_ + 1 == limit) s_.world->graphics().setDrawWanted(true);
        int steps = 1;
        for (auto& h : hooks_) steps = std::max(steps, h->framesPerStep());
        for (int k = steps; k > 0 && (limit < 0 || frames_ < limit); --k) frame();
    }
    return 0;
}

}  // namespace ls
