// The browser build draws with WebGL2, which is OpenGL ES 3.0: this stands in for libepoxy's
// header, which the desktop build uses to load GL functions at run time. Emscripten links the
// ES 3.0 functions directly, so there is nothing to load.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
