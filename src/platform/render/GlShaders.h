// Building GL programs from shader bodies written for both GLSL 3.30 core and GLSL ES 3.00 (only
// the version line differs). For the renderer's own files; needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace ls {

/// A linked program from a vertex and a fragment body with `defines` put in front of both; 0 with
/// `error` set when either stage does not compile or the program does not link.
GLuint link(const char* vs, const char* fs, std::string& error, const std::string& defines);

/// Storage for the bound 2D texture as a render target of w × h: its format, `filter` for both
/// minifying and magnifying, clamped at the edges.
inline void renderTargetTexture(GLint internalFormat, GLenum format, GLenum type, int w, int h, GLint filter) {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace ls
