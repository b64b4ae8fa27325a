// Watching a replay in a window: the four chase-camera views, fast-forward, skipping to the crash
// and stopping, on the keys 1-4, F, C and Escape. The chosen view is put in place only while the
// frame is drawn, after the game has decided what is visible, so watching never changes the run.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <optional>

namespace ls {

class World;
class Player;

class ReplayViewer {
public:
    /// Does nothing unless a recording is being played in a window.
    ReplayViewer(World& world, Player* player, bool window);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    /// Reads the viewer's keys of the frame just run.
    void afterFrame();
    /// Frames should follow each other without waiting (fast-forward or skipping ahead).
    bool hurrying() const;
    /// How many frames to run before the next wait.
    int framesPerStep() const { return skipping() ? kSkipFrames : fast_ ? kFastFactor : 1; }
    bool stopped() const { return stopped_; }
    /// The chosen view (0-3), or none for the run's own camera.
    const std::optional<int>& view() const { return view_; }

    static constexpr int kFastFactor = 4;
    /// Frames run between two looks at the window while skipping ahead, undrawn.
    static constexpr int kSkipFrames = 30;
    /// Skipping to the crash stops this many frames before it, so the crash itself is seen.
    static constexpr std::uint32_t kLeadFrames = 90;

private:
    bool skipping() const;
    void placeCamera();
    void restoreCamera();
    void tell();

    World& world_;
    Player* player_;
    bool active_ = false;
    std::optional<int> view_;
    bool fast_ = false, stopped_ = false;
    std::uint32_t skipTo_ = 0;
    bool placed_ = false;
    vec3 savedPosition_{0};
    quat savedRotation_{1, 0, 0, 0};
};

}  // namespace ls
