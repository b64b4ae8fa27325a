/*
 * Keeps an offscreen colour-and-depth target and carries its picture into the frame. A frame calls
 * prepare first and goes on to clear, drawing and resolve when that returned true. prepare works
 * out size, sample count and smoothing, relinks the pass program or rebuilds the buffers when
 * those differ from the stored ones, and remembers the frame size for resolve. A failed link or an
 * incomplete framebuffer sets `failed_`, after which prepare answers false for the life of the
 * object.
 */
#include "platform/render/SceneTarget.h"

#include "platform/render/FrameInput.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ShaderSources.h"

#include <algorithm>
#include <cmath>

namespace ls {

SceneTarget::~SceneTarget() {
    release();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

int SceneTarget::maxSamples() {
    GLint n = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &n);
    return std::max(1, int(n));
}

// Zeroing the names lets this run again without harm, from the destructor or before a rebuild.
// Zeroing the size matters too: prepare asks for at least 1 × 1, so it can't mistake a released
// target for a matching one.
void SceneTarget::release() {
    if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    msFbo_ = msColor_ = msDepth_ = fbo_ = tex_ = depth_ = 0;
    w_ = h_ = 0;
}

bool SceneTarget::prepare(int fw, int fh, const RenderOptions& o) {
    if (failed_) return false;
    // A scale that is not finite counts as 1, since clamp would let NaN through to the rounding
    // below.
    const float scale = std::clamp(std::isfinite(o.renderScale) ? o.renderScale : 1.0f, 0.25f, 1.0f);
    // Ends as 0 or at least 2. Asking for 8 where the driver offers 4 gives 4; where it offers 1,
    // the result 1 becomes 0 and `smooth` takes over.
    int samples = o.msaaSamples > 1 ? std::min(o.msaaSamples, maxSamples()) : 0;
    if (samples < 2) samples = 0;
    const int w = std::max(1, int(std::lround(float(fw) * scale))), h = std::max(1, int(std::lround(float(fh) * scale)));
    // Multisampling asked for and not offered: the edge pass stands in for it.
    const bool smooth = o.postAntiAlias || (o.msaaSamples > 1 && samples == 0);
    // Nothing to gain from a target here. Buffers of an earlier frame are kept, so turning the
    // options back on can reuse them.
    if (w == fw && h == fh && samples == 0 && !smooth) return false;
    // Smoothing is compiled into the program by a define rather than switched by a uniform, so a
    // change of it needs a new link.
    if (!program_ || smooth != smooth_) {
        if (program_) glDeleteProgram(program_);
        std::string error;
        program_ = link(shaders::kPassVert, shaders::kPassFrag, error, smooth ? "#define SMOOTH\n" : "");
        if (!program_) {
            failed_ = true;  // drawn straight into the frame from now on
            return false;
        }
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "uScene"), 0);
        texelLoc_ = glGetUniformLocation(program_, "uTexel");
        glUseProgram(0);
        if (!vao_) glGenVertexArrays(1, &vao_);
        smooth_ = smooth;
    }
    // Stored even when the buffers are reused, because different frames can round to one target
    // size: at scale 0.5, widths 1000 and 999 both give 500.
    fw_ = fw;
    fh_ = fh;
    if (w == w_ && h == h_ && samples == samples_ && fbo_) return true;
    release();
    // These must follow release, which zeroes the size, and precede build, which reads all three.
    w_ = w;
    h_ = h;
    samples_ = samples;
    std::string error;
    if (!build(error)) {
        release();
        failed_ = true;
        return false;
    }
    return true;
}

bool SceneTarget::build(std::string& error) {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    renderTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w_, h_, GL_LINEAR);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    // With multisampling, depth testing happens in the multisampled buffers and this framebuffer
    // just receives resolved colour, so it needs no depth of its own.
    if (samples_ == 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w_, h_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples_ > 1) {
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        // The same RGBA8 format as the texture, as a multisample resolve blit needs matching
        // colour formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w_, h_);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w_, h_);
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // The framebuffer binding is not put back, so whoever draws next has to bind its own, as clear
    // and resolve do.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) error = "the scene target is not complete";
    return ok;
}

void SceneTarget::clear() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glViewport(0, 0, w_, h_);
    // A scissor box or a closed depth mask left by earlier drawing would limit glClear, leaving
    // old colour or depth behind.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::resolve(GLuint frameFbo, FrameStats& stats) {
    // The scissor test clips blits as well as draws.
    glDisable(GL_SCISSOR_TEST);
    const bool sameSize = w_ == fw_ && h_ == fh_;
    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        // Without scaling or smoothing one blit resolves the samples straight into the frame,
        // sparing the copy through the texture.
        if (sameSize && !smooth_) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
            glBlitFramebuffer(0, 0, w_, h_, 0, 0, fw_, fh_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
            return;
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        // A multisample blit cannot scale, so the samples are resolved at the target's own size,
        // into the texture the pass below reads.
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!smooth_ && sameSize) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, fw_, fh_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        return;
    }
    // Scaled up (and smoothed) by a pass of its own: a software rasteriser draws a textured
    // triangle faster than it blits with filtering.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, fw_, fh_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    // One target texel in texture coordinates: a 960-wide target gives 1/960 across.
    glUniform2f(texelLoc_, 1.0f / float(w_), 1.0f / float(h_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth writing and testing come back on, while blending and culling stay off and the viewport
    // stays at the frame's size.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    stats.drawCalls++;
    stats.triangles++;
}

}  // namespace ls
