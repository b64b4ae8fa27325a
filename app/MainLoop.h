// The main loop: a steady (or measured) frame time, the world's frame, and around it a list of
// per-frame hooks — the replay player, the recorder, the ghost, keeping the player's runs, the
// autoplay bot and "watch replay" in the game's own window — each run in the list's order before
// and after the frame.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <vector>

class Autoplay;

namespace ls {

struct Session;
class WatchInGame;

/// One thing that runs around each of the loop's frames.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    /// Before the world's frame; gives the frame's time (`dt` unless the hook decides it).
    /// `watching`: the session is being played again in the game's own window this frame.
    virtual float beforeFrame(float dt, bool watching) { (void)watching; return dt; }
    virtual void afterFrame(bool watching) { (void)watching; }
    /// Frames should follow each other without waiting.
    virtual bool hurrying() const { return false; }
    /// The loop should end (a recording played to its end, or stopped).
    virtual bool stops() const { return false; }
    /// How many frames to run before the next look at the window.
    virtual int framesPerStep() const { return 1; }
};

class MainLoop {
public:
    explicit MainLoop(Session& s);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// Runs the scenario, or frames until the limit, a quit or a hook's end; the scenario's exit
    /// code (0 otherwise).
    int run(std::ostream& out);
    /// One frame with its hooks.
    void frame();
    long long frames() const { return frames_; }
    ::Autoplay* bot() const { return bot_; }
    /// The replay viewer's stop (Escape, or its button) ended the loop.
    bool stoppedByViewer() const;

private:
    long long frameLimit() const;
    bool ended() const;
    float frameTime();
    void waitForNextFrame();

    Session& s_;
    std::vector<std::unique_ptr<FrameHook>> hooks_;
    ::Autoplay* bot_ = nullptr;
    const WatchInGame* watching_ = nullptr;
    bool fixed_ = false;
    float fixedDt_ = 0;
    std::chrono::steady_clock::time_point last_;
    long long frames_ = 0;
};

}  // namespace ls
