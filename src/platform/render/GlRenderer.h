// The OpenGL 3.3 core / GLES 3.0 drawing of one frame into an offscreen framebuffer: sky, batched
// and instanced meshes, particles, 3D texts, then the screen-space interface. It draws the plain
// lists of FrameInput.h and knows no component. Needs its context current while in use; the GL
// headers stay inside its implementation (GlRendererImpl.h and the passes' files).
#pragma once

#include "platform/Math.h"
#include "platform/render/FrameInput.h"
#include "platform/render/RenderOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Log;

class GlRenderer {
public:
    /// Problems it meets while drawing (a shader that does not build) go to `log`, once each.
    explicit GlRenderer(Log& log);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and makes the buffers; false with `error` set when the GL cannot.
    bool init(std::string& error);
    /// Starts a frame of w × h pixels: (re)makes the framebuffer and clears it to black. The
    /// options hold for the whole frame.
    void beginFrame(int w, int h, const RenderOptions& options = {});
    /// The pixels (x, y, width, height) a view of `pixelRect` draws into now: scaled into the
    /// scene target for a perspective view while the frame has one. False when it is empty.
    bool viewRect(vec4 pixelRect, bool orthographic, int out[4]) const;
    /// One camera's view, into its viewport. The frame's first view drawn makes the sun's shadow
    /// map from `shadow` (null: none this frame).
    void drawView(const ViewInput& view, const ShadowInput* shadow, FrameStats& stats);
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
