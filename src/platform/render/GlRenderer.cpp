/*
 * Draws each frame into an offscreen framebuffer and copies it to the window at the end.
 * Perspective views first go to a separate scene target when the frame uses one; finishScene
 * resolves that target into the frame once, as soon as an orthographic view or the interface needs
 * to lie on top. The flags sceneUsed, sceneOpen and sceneDone carry this state between calls, and
 * beginFrame resets them, so it comes before any view. After init has succeeded, the order is
 * beginFrame, the views, drawInterface, endFrame, with present copying the finished frame out.
 */
#include "platform/render/GlRenderer.h"

#include "platform/render/GlRendererImpl.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ShaderSources.h"

#include <algorithm>
#include <cmath>

namespace ls {

GlRenderer::GlRenderer(Log& log) : impl_(std::make_unique<Impl>(log)) {}

GlRenderer::~GlRenderer() { impl_->releaseAll(); }

bool GlRenderer::init(std::string& error) {
    Impl& s = *impl_;
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33; the
    // message splits it again with / and %.
    int need = epoxy_is_desktop_gl() ? 33 : 30;
    if (epoxy_gl_version() < need) {
        error = std::string(epoxy_is_desktop_gl() ? "OpenGL 3.3" : "OpenGL ES 3.0") + " is not available (got " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ")";
        return false;
    }
    // Only the plain variant is built up front: each other one when a batch first needs it (a
    // scene without lamps never builds the point lights'), and one that does not build then says
    // so in the log and draws with the plain one.
    s.meshProgram = s.meshVariant(0, error);
    // The first failure skips every later link, so error keeps its message, and skyProgram stays
    // 0, which makes the one check below cover all the programs.
    bool flatOk = s.meshProgram != 0;
    for (int mode = 0; mode < kFlatModes && flatOk; ++mode) {
        s.flatPrograms[mode] = link(shaders::kFlatVert, shaders::kFlatFrag, error, "#define MODE " + std::to_string(mode) + "\n");
        flatOk = s.flatPrograms[mode] != 0;
        if (flatOk) {
            // A sampler uniform is set on the program in use and stays with it, so binding uTex to
            // unit 0 once is enough.
            glUseProgram(s.flatPrograms[mode]);
            glUniform1i(s.loc(s.flatPrograms[mode], "uTex"), 0);
        }
    }
    s.skyProgram = flatOk ? link(shaders::kSkyVert, shaders::kSkyFrag, error, "") : 0;
    if (!s.skyProgram) return false;

    glGenBuffers(1, &s.instanceVbo);
    // drawSky has no vertex attributes, but a core profile still wants a vertex array bound for a
    // draw.
    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.flatVao);
    glGenBuffers(1, &s.flatVbo);
    glBindVertexArray(s.flatVao);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so flatVbo has to
    // be bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glBindVertexArray(0);

    std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.whiteTex);
    glBindTexture(GL_TEXTURE_2D, s.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glUseProgram(0);
    return true;
}

void GlRenderer::beginFrame(int w, int h, const RenderOptions& options) {
    Impl& s = *impl_;
    s.options = options;
    // At most kFramesInFlight frames queued: wait for the oldest to finish before starting another.
    while (s.inFlight.size() >= size_t(kFramesInFlight)) {
        GLsync oldest = s.inFlight.front();
        s.inFlight.pop_front();
#ifndef __EMSCRIPTEN__
        // (A browser paces the frames itself and lets no page wait on the GPU.)
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
#endif
        // The wait gives up after one second (the timeout is in nanoseconds) and the fence goes
        // either way, so a stalled GPU cannot hold this loop for ever.
        glDeleteSync(oldest);
    }
    // A size of zero becomes one pixel, which keeps the storage valid and the divisions by w_ and
    // h_ in drawInterface finite.
    w = std::max(1, w);
    h = std::max(1, h);
    if (!s.fbo || w != w_ || h != h_) {
        if (!s.fbo) {
            glGenFramebuffers(1, &s.fbo);
            glGenRenderbuffers(1, &s.colorRb);
            glGenRenderbuffers(1, &s.depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, s.colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, s.depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRb);
        w_ = w;
        h_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, w_, h_);
    // glClear obeys the scissor and the write masks, so settings left by the last frame would keep
    // parts of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.sceneUsed = s.target.prepare(w_, h_, options);
    s.sceneOpen = s.sceneDone = false;
    // drawShadowMap tries once per frame: the first view drawn decides, with the ShadowInput it
    // was given, for all later views.
    s.shadowTried = s.shadowLive = false;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

bool GlRenderer::viewRect(vec4 r, bool orthographic, int out[4]) const {
    const Impl& s = *impl_;
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y)), vw = int(std::lround(r.z)), vh = int(std::lround(r.w));
    if (vw <= 0 || vh <= 0) return false;
    // Perspective views go into the scene target while the frame has one; the interface's
    // orthographic views always into the frame, at full resolution.
    if (s.sceneUsed && !s.sceneDone && !orthographic) {
        const float sx = s.target.scaleX(), sy = s.target.scaleY();
        // Edges are scaled, not sizes, so neighbouring views still meet. At scale 0.5, a view from
        // 0 to 101 ends at 51, and its neighbour from 101 to 200 starts at 51 and is 49 wide. The
        // far edges are taken before x0 and y0 are overwritten.
        const int x1 = int(std::lround(float(x0 + vw) * sx)), y1 = int(std::lround(float(y0 + vh) * sy));
        x0 = int(std::lround(float(x0) * sx));
        y0 = int(std::lround(float(y0) * sy));
        vw = std::max(1, x1 - x0);
        vh = std::max(1, y1 - y0);
    }
    out[0] = x0;
    out[1] = y0;
    out[2] = vw;
    out[3] = vh;
    return true;
}

void GlRenderer::drawView(const ViewInput& in, const ShadowInput* shadow, FrameStats& stats) {
    Impl& s = *impl_;
    int rect[4];
    if (!viewRect(in.pixelRect, in.orthographic, rect)) return;
    // Runs before the framebuffer and viewport are set, so whatever the shadow pass leaves bound
    // is replaced for the view.
    const bool shadowed = s.drawShadowMap(shadow, stats);
    GLuint into = s.fbo;
    if (s.sceneUsed && !s.sceneDone && !in.orthographic) {
        if (!s.sceneOpen) {
            s.target.clear();
            s.sceneOpen = true;
        }
        into = s.target.framebuffer();
    } else {
        // An orthographic view has to land on top of the resolved scene; from then on, perspective
        // views of this frame also draw straight into the frame.
        finishScene(stats);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(rect[0], rect[1], rect[2], rect[3]);
    glScissor(rect[0], rect[1], rect[2], rect[3]);
    // The viewport does not limit glClear but the scissor does, so clearView touches only this
    // view's rectangle.
    glEnable(GL_SCISSOR_TEST);

    Impl::View v{in};
    v.skyPending = in.skyPending;
    // With shadowed false, drawGround keeps the blobs of mapped casters too, so an orthographic
    // view still gets them.
    v.shadowed = shadowed && !in.orthographic;
    s.clearView(in);
    s.drawBatches(v, stats);  // the shadows and sky go in before the first transparent batch
    s.drawGround(v, stats);   // or here, when there was none
    s.drawSky(v, stats);
    // Quads and halos blend without writing depth, so they follow everything they must be hidden
    // by or blend over.
    s.drawWorldQuads(v, stats);
    s.drawGlows(v, stats);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::finishScene(FrameStats& stats) {
    Impl& s = *impl_;
    if (!s.sceneUsed || s.sceneDone) return;
    // Set even when no view opened the target, so the target is resolved at most once and never
    // with contents that were not cleared this frame.
    s.sceneDone = true;
    if (!s.sceneOpen) return;  // no perspective view this frame
    s.target.resolve(s.fbo, stats);
}

int GlRenderer::sceneSamples() const { return impl_->sceneUsed ? impl_->target.samples() : 0; }
int GlRenderer::sceneWidth() const { return impl_->sceneUsed ? impl_->target.width() : w_; }
int GlRenderer::sceneHeight() const { return impl_->sceneUsed ? impl_->target.height() : h_; }

void GlRenderer::endFrame() {
    Impl& s = *impl_;
    // Fences join at the back and beginFrame takes them from the front, oldest first; a fence that
    // could not be made is not queued.
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) s.inFlight.push_back(fence);
    // Start the rasteriser on this frame now, while the next one is simulated.
    glFlush();
}

void GlRenderer::drawInterface(const std::vector<DrawBatch2D>& batches, FrameStats& stats) {
    Impl& s = *impl_;
    // Comes before the empty check, so a frame without interface batches still gets its scene.
    finishScene(stats);
    if (batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, w_, h_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.flat.clear();
    for (const DrawBatch2D& b : batches)
        for (const Vertex2D& v : b.triangles) s.flat.push_back({vec3(v.position, 0), v.uv, v.color});
    s.uploadFlat();
    glm::mat4 mvp = glm::mat4(1);
    // Maps pixels with the origin at the bottom left to clip space: at a width of 800, x = 200
    // becomes 200 * 2 / 800 - 1 = -0.5.
    mvp[0][0] = 2.0f / float(w_);
    mvp[1][1] = 2.0f / float(h_);
    mvp[3][0] = -1;
    mvp[3][1] = -1;
    size_t first = 0, k = 0;
    // Neighbouring batches with the same picture and mode go out in one call.
    while (k < batches.size()) {
        size_t end = k, count = 0;
        // The first test compares batch k with itself, so end moves on at least once. Only
        // neighbours are joined, because the order decides what covers what.
        while (end < batches.size() && batches[end].texture == batches[k].texture && batches[end].coverage == batches[k].coverage) {
            count += batches[end].triangles.size();
            ++end;
        }
        const DrawBatch2D& b = batches[k];
        FlatMode mode = !b.texture ? FlatMode::Plain : b.coverage ? FlatMode::Glyph : FlatMode::Picture;
        s.drawFlat(mode, b.texture ? s.gpuTexture(b.texture) : 0, mvp, first, count, stats);
        first += count;
        k = end;
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::present(int dw, int dh) {
    Impl& s = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The frame's buffer has a single sample per pixel, which lets the blit stretch it to a window
    // of another size.
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

void GlRenderer::readFrame(std::vector<std::uint8_t>& rgba) {
    Impl& s = *impl_;
    rgba.assign(size_t(w_) * h_ * 4, 0);
    if (!s.fbo) return;
    std::vector<std::uint8_t> rows(rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(w_) * 4;
    // OpenGL returns the bottom row first and rgba starts with the top one: with h_ = 3, output
    // row 0 is read row 2.
    for (int y = 0; y < h_; ++y) std::copy_n(&rows[size_t(h_ - 1 - y) * stride], stride, &rgba[size_t(y) * stride]);
}

// Here y counts from the bottom, unlike the rows of readFrame; a point outside the frame gives
// black. The read waits for the GPU to finish drawing.
Color GlRenderer::readPixel(int x, int y) {
    Impl& s = *impl_;
    if (!s.fbo || x < 0 || y < 0 || x >= w_ || y >= h_) return Color::black();
    std::uint8_t p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace ls
