// The drawing service: a window or an offscreen surface (SDL2 + OpenGL 3.3 core / GLES 3.0),
// or nothing at all (headless). The visibility pass and particle simulation run in every mode.
#pragma once

#include "platform/Math.h"
#include "platform/render/FrameInput.h"
#include "platform/render/RenderOptions.h"

#include <cstdint>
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
class BlobShadow;
class Object;
enum class GraphicsMode;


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
    /// Sets the screen's size: a window is made that size (a replay's recorded screen changes).
    void resize(int w, int h);
    /// The window's size changed (the player, the window manager, full screen): takes the drawable
    /// size it has now, and leaves the window as it is.
    void windowResized();
    /// Drawable pixels per window point (above 1 on high-density screens); pointer positions in
    /// window points times this are screen pixels.
    float pixelScale() const;
    /// Full screen and back, with or without a window manager (see FullScreen.h).
    void toggleFullscreen();
    /// Renames the window (nothing without one).
    void setWindowTitle(const std::string& title);

    /// Whether an enabled camera sees the renderer now (its layer and bounds).
    bool seenByAnyCamera(const Renderer& r) const;
    /// The first behaviour on `o` went live: its renderers start again from unseen and are tested
    /// in every visibility pass from now on (called by the world).
    void listenersJoined(Object& o);
    /// The last live behaviour on `o` went: its renderers are no longer tested (called by the world).
    void listenersLeft(Object& o);
    /// Visibility passes so far; a renderer enabled when this read n has been tested once it is above n.
    std::uint64_t visibilityPasses() const { return visibilityPasses_; }

    /// Frame phases (called by the world).
    void simulateParticles(float dt);
    void updateVisibility();
    void draw();
    /// Writes the last frame drawn as a PNG, drawing one first only when the last frame was not
    /// drawn (offscreen without drawing wanted). Reading back is the only wait for the GL.
    bool screenshot(const std::string& path);
    /// Whether the next frames should be drawn even without a window (a screenshot is pending).
    void setDrawWanted(bool wanted) { drawWanted_ = wanted; }
    /// While set, frames are simulated without being drawn (a replay skipping ahead).
    void setDrawSkipped(bool skipped) { drawSkipped_ = skipped; }
    bool drawWanted() const { return drawWanted_; }
    const FrameStats& stats() const { return stats_; }

    /// How much work frames put in (resolution, smoothing, shadows, draw distance, particles);
    /// taken from the next frame on.
    void setOptions(const RenderOptions& options) { options_ = options; }
    const RenderOptions& options() const { return options_; }
    /// Samples per pixel the last frame's perspective views were drawn with (0: none, or headless).
    int sceneSamples() const;
    /// The size the last frame's perspective views were drawn at (0 × 0 headless).
    int sceneWidth() const;
    int sceneHeight() const;

    /// A short overlay line drawn on top of everything (toasts, ad placeholders).
    void showOverlay(const std::string& text, float seconds);
    /// The overlay line showing now (empty when none).
    const std::string& overlayText() const { return overlayText_; }

    /// Covers the screen with `from` and lets the frame show through over `seconds` of real time.
    void fadeIn(float seconds, Color from = {0, 0, 0, 1});
    /// Fades every scene after the first in like that when it starts (0, the default: no fade).
    void setSceneFade(float seconds) { sceneFade_ = seconds; }
    /// How much of the fade's colour covers the screen now, 0..1.
    float fadeCover() const;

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
    void add(BlobShadow& b);
    void remove(BlobShadow& b);
    const std::vector<BlobShadow*>& blobShadows() const { return blobShadows_; }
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
    bool drawSkipped_ = false;
    std::int64_t drawnFrame_ = -1;  // the world's frame count when a frame was last drawn
    FrameStats stats_;
    // Enabled renderers in the order they were enabled; a removed one leaves a null slot until
    // the list is compacted at the start of a pass, so adding and removing are O(1).
    std::vector<Renderer*> renderers_;
    size_t rendererHoles_ = 0;
    void compactRenderers();
    // The enabled renderers whose object has a live behaviour (the only ones the pass tests), in
    // the order of `renderers_`: slots only grow along that list, so it stays sorted by slot.
    std::vector<Renderer*> listeners_;
    void listen(Renderer& r);
    void stopListening(Renderer& r);
    std::uint64_t visibilityPasses_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
    std::uint64_t particleSystemsRemoved_ = 0;  // so a step knows whether its copy of the list still holds
    std::vector<TextMesh*> texts_;
    std::vector<RenderSettings*> settings_;
    std::vector<BlobShadow*> blobShadows_;
    RenderOptions options_;
    std::string overlayText_;
    double overlayUntil_ = 0;  // real seconds
    float sceneFade_ = 0;
    std::uint64_t scenesSeen_ = 0;  // scene starts already faded in
    Color fadeFrom_{0, 0, 0, 1};
    double fadeStart_ = 0, fadeSeconds_ = 0;  // real seconds
};

}  // namespace ls
