// The phone build draws with OpenGL ES 3.0, which the system's libGLESv3 exports directly: this
// stands in for libepoxy's header, which the desktop build uses to load GL functions at run time.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
