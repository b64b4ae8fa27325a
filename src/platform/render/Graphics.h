// The drawing service: a window or an offscreen surface (SDL2 + OpenGL 3.3 core / GLES 3.0),
// or nothing at all (headless). The visibility pass and particle simulation run in every mode.
#pragma once

#include "platform/Math.h"

#include <memory>
#include <string>

namespace ls {

class World;
enum class GraphicsMode;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
};

class Graphics {
public:
    Graphics(World& world, GraphicsMode mode, int width, int height, const std::string& title);
    ~Graphics();

    GraphicsMode mode() const { return mode_; }
    /// False when a window or GL context could not be made (the reason is in error()).
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    /// The screen in pixels (drawable size of the window, or the offscreen size).
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int w, int h);
    void toggleFullscreen();

    /// Frame phases (called by the world).
    void simulateParticles(float dt);
    void updateVisibility();
    void draw();
    /// Draws the current frame (also headless-offscreen) and writes it as a PNG.
    bool screenshot(const std::string& path);
    /// Whether the next frames should be drawn even without a window (a screenshot is pending).
    void setDrawWanted(bool wanted) { drawWanted_ = wanted; }
    const FrameStats& stats() const { return stats_; }

    /// A short overlay line drawn on top of everything (toasts, ad placeholders).
    void showOverlay(const std::string& text, float seconds);

    struct Impl;
    Impl* impl() { return impl_.get(); }

private:
    World& world_;
    GraphicsMode mode_;
    std::unique_ptr<Impl> impl_;
    bool ok_ = true;
    std::string error_;
    int width_, height_;
    bool drawWanted_ = false;
    FrameStats stats_;
};

}  // namespace ls
