// Full screen and back for a desktop window, with or without a window manager.
//
// SDL asks the window manager for full screen (the desktop's _NET_WM_STATE_FULLSCREEN). Under a
// bare X server nobody answers: the window keeps its size while SDL reports the screen's, so the
// game would lay out for a screen it does not have. There the window covers the screen itself: no
// border, the display's bounds, and its own place and size again on the way back.
#pragma once

struct SDL_Window;

namespace ls {

class FullScreen {
public:
    /// Switches `window` to full screen, or back to the window it was.
    void toggle(SDL_Window* window);
    bool coveringByHand() const { return coveringByHand_; }

private:
    bool coveringByHand_ = false;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the window before it covered the screen, in window points
};

/// Whether a window manager that follows the desktop conventions looks after `window`'s screen
/// (always true away from X11, where the platform itself looks after full screen).
bool windowManagerRuns(SDL_Window* window);

}  // namespace ls
