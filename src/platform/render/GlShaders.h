// Building GL programs from shader bodies written for both GLSL 3.30 core and GLSL ES 3.00 (only
// the version line differs). For the renderer's own files; needs a current context.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace ls {

/// A linked program from a vertex and a fragment body with `defines` put in front of both; 0 with
/// `error` set when either stage does not compile or the program does not link.
GLuint link(const char* vs, const char* fs, std::string& error, const std::string& defines);

}  // namespace ls
