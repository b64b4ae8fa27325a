// A sun shadow map: the depth of the shadow casters seen from the sun, in a square texture the
// lit mesh shaders look up to darken what lies behind them. Needs its context current while in use.
#pragma once

#include "platform/Math.h"

#include <epoxy/gl.h>

namespace ls {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// A map of size × size texels; false when the driver cannot make one.
    bool prepare(int size);
    /// The sun's view and projection holding a sphere around the casters, for a sun shining along
    /// `sunDir` (a unit vector).
    static glm::mat4 lightViewProj(vec3 centre, float radius, vec3 sunDir);
    /// Binds the map's framebuffer, clears it and starts the depth program with `lightViewProj`.
    void begin(const glm::mat4& lightViewProj);
    void end();
    GLuint texture() const { return tex_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, tex_ = 0, program_ = 0;
    GLint matrixLoc_ = -1;
    int size_ = 0;
    bool failed_ = false;
};

}  // namespace ls
