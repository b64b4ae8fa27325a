// Where the perspective views are drawn when the frame asks for more than plain drawing: a target
// smaller than the screen (render scale), multisampled, or smoothed afterwards by an edge pass.
// After the views it is resolved into the frame, scaled up, before the interface goes on top.
// Needs its context current while in use.
#pragma once

#include "platform/render/RenderOptions.h"

#include <epoxy/gl.h>

#include <string>

namespace ls {

struct FrameStats;

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Fits the target to a frame of fw × fh pixels and the options. False when the options ask
    /// for nothing a target gives (the views are then drawn straight into the frame).
    bool prepare(int fw, int fh, const RenderOptions& options);
    /// The framebuffer the views draw into, and its size.
    GLuint framebuffer() const { return samples_ > 1 ? msFbo_ : fbo_; }
    int width() const { return w_; }
    int height() const { return h_; }
    /// Target pixels per frame pixel, across and up.
    float scaleX() const { return fw_ > 0 ? float(w_) / float(fw_) : 1.0f; }
    float scaleY() const { return fh_ > 0 ? float(h_) / float(fh_) : 1.0f; }
    int samples() const { return samples_; }
    bool smoothing() const { return smooth_; }
    /// Clears the whole target to black with the depth at its farthest.
    void clear();
    /// Copies what was drawn into `frameFbo` over the whole frame: multisampling resolved, scaled
    /// up with linear filtering, and edge-smoothed when asked.
    void resolve(GLuint frameFbo, FrameStats& stats);
    /// The samples per pixel the driver offers for a colour-and-depth framebuffer (1 when none).
    static int maxSamples();

private:
    bool build(std::string& error);
    void release();
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;  // multisampled drawing target
    GLuint fbo_ = 0, tex_ = 0, depth_ = 0;          // single-sampled: drawing target or resolve copy
    GLuint program_ = 0, vao_ = 0;                  // the scale-and-smooth pass
    GLint texelLoc_ = -1;
    int w_ = 0, h_ = 0, fw_ = 0, fh_ = 0, samples_ = 0;
    bool smooth_ = false, failed_ = false;
};

}  // namespace ls
