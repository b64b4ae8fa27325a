/*
 * Renders casters into a depth texture from the sun's side. prepare links the depth program once
 * and resizes the texture on demand; begin then sets the state for drawing casters, and end closes
 * the pass. A failed link or framebuffer check is remembered, so later prepare calls return false
 * at once.
 */
#include "platform/render/ShadowMap.h"

#include "platform/render/GlShaders.h"
#include "platform/render/ShaderSources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace ls {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
    if (program_) glDeleteProgram(program_);
}

bool ShadowMap::prepare(int size) {
    if (failed_) return false;
    if (!program_) {
        std::string error;
        program_ = link(shaders::kDepthVert, shaders::kDepthFrag, error, "");
        if (!program_) {
            failed_ = true;
            return false;
        }
        matrixLoc_ = glGetUniformLocation(program_, "uLightViewProj");
    }
    if (tex_ && size == size_) return true;
    if (!tex_) {
        glGenTextures(1, &tex_);
        glGenFramebuffers(1, &fbo_);
    }
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, tex_);
    renderTargetTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, size, size, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
    // There is no colour attachment, and drivers may call the framebuffer incomplete while a
    // colour buffer is still selected.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        failed_ = true;
        return false;
    }
    return true;
}

glm::mat4 ShadowMap::lightViewProj(vec3 centre, float radius, vec3 sunDir) {
    // lookAt breaks down when up is parallel to the view, so a nearly vertical sun uses z.
    const vec3 up = std::abs(sunDir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    // For radius 5 the eye sits 45 back, the sphere spans depths 40 to 50, and the far plane is at
    // 60.
    const float back = radius + 40;
    const glm::mat4 view = glm::lookAt(centre - sunDir * back, centre, up);
    return glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius + 10) * view;
}

void ShadowMap::begin(const glm::mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin parts cast from both sides
    glUseProgram(program_);
    glUniformMatrix4fv(matrixLoc_, 1, GL_FALSE, &lightViewProj[0][0]);
}

// Framebuffer, viewport, blending and culling stay as begin set them.
void ShadowMap::end() { glUseProgram(0); }

}  // namespace ls
