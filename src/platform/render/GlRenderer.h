// The OpenGL 3.3 core / GLES 3.0 drawing of one frame into an offscreen framebuffer: sky, batched
// and instanced meshes, particles, 3D texts, then the screen-space interface. Needs its context
// current while in use; the GL headers stay inside its implementation.
#pragma once

#include "platform/Math.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class World;
class Camera;
class Renderer;
class Light;
class RenderSettings;
class ParticleSystem;
class TextMesh;
struct DrawBatch2D;

class GlRenderer {
public:
    explicit GlRenderer(World& world);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and makes the buffers; false with `error` set when the GL cannot.
    bool init(std::string& error);
    /// Starts a frame of w × h pixels: (re)makes the framebuffer and clears it to black. The
    /// options hold for the whole frame.
    void beginFrame(int w, int h, const RenderOptions& options = {});
    /// Everything one camera sees, into its viewport; `settings` null draws with the defaults.
    void drawCamera(const Camera& camera, const RenderSettings* settings, const std::vector<Renderer*>& renderers,
                    const std::vector<Light*>& lights, const std::vector<ParticleSystem*>& particles,
                    const std::vector<TextMesh*>& texts, FrameStats& stats);
    /// Puts the perspective views drawn so far into the frame when they went into a scene target
    /// (render scale, multisampling, smoothing); later views draw straight into the frame.
    void finishScene(FrameStats& stats);
    /// Samples the scene target draws with now (0: none).
    int sceneSamples() const;
    /// The size the perspective views are drawn at this frame.
    int sceneWidth() const;
    int sceneHeight() const;
    /// Screen-space triangles in pixels over the whole frame.
    void drawInterface(const std::vector<DrawBatch2D>& batches, FrameStats& stats);
    /// Hands the frame to the driver without waiting for it. Frames overlap, at most
    /// kFramesInFlight at once: beginFrame waits for the oldest when that many are unfinished.
    void endFrame();
    static constexpr int kFramesInFlight = 2;
    /// Copies the frame to the window's own framebuffer (drawable size dw × dh).
    void present(int dw, int dh);
    /// Pixels of the frame, first row at the top, 4 bytes each.
    void readFrame(std::vector<std::uint8_t>& rgba);
    Color readPixel(int x, int y);
    int width() const { return w_; }
    int height() const { return h_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int w_ = 0, h_ = 0;
};

}  // namespace ls
