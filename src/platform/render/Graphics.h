// The drawing service: a window or an offscreen surface (SDL2 + OpenGL 3.3 core / GLES 3.0),
// or nothing at all (headless). The visibility pass and particle simulation run in every mode.
#pragma once

#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

class World;
class Renderer;
class Camera;
class Light;
class ParticleSystem;
class TextMesh;
class RenderSettings;
enum class GraphicsMode;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderersDrawn = 0;  // mesh renderers that passed the cameras' frusta, summed over cameras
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
    /// Drawable pixels per window point (above 1 on high-density screens); pointer positions in
    /// window points times this are screen pixels.
    float pixelScale() const;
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
    /// The overlay line showing now (empty when none).
    const std::string& overlayText() const { return overlayText_; }

    /// The colour of one pixel of the last drawn frame (origin bottom left); black when nothing draws.
    Color readPixel(int x, int y);

    /// Components join and leave the lists the frame phases walk (from their onEnable / onDisable).
    void add(Renderer& r);
    void remove(Renderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    void add(TextMesh& t);
    void remove(TextMesh& t);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);
    /// The scene's look: the first enabled RenderSettings, or null (the defaults).
    const RenderSettings* renderSettings() const { return settings_.empty() ? nullptr : settings_.front(); }
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }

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
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TextMesh*> texts_;
    std::vector<RenderSettings*> settings_;
    std::string overlayText_;
    double overlayUntil_ = 0;  // real seconds
};

}  // namespace ls
