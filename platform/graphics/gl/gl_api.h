// gl_api.h — the OpenGL the graphics layer is written against: desktop OpenGL 3.3 core
// through libepoxy natively, OpenGL ES 3.0 (WebGL 2) in the browser build.
//
// The device asks GlIsDesktop() before each call that only desktop GL has (polygon modes,
// double-precision depth range and clear depth, BGRA transfers, reading a texture back,
// counting samples). In the browser build GlIsDesktop() is a constant false, and the
// few desktop names below exist only so those guarded calls compile; they are never run.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <webgl/webgl2.h>

inline bool GlIsDesktop() { return false; }
inline int GlVersion() { return 30; }

constexpr GLenum GL_POINT = 0x1B00;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_BGRA = 0x80E1;
constexpr GLenum GL_SAMPLES_PASSED = 0x8914;
inline void glPolygonMode(GLenum, GLenum) {}
inline void glDepthRange(double, double) {}
inline void glClearDepth(double) {}
inline void glGetTexImage(GLenum, GLint, GLenum, GLenum, void*) {}
inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* value) { *value = 0; }
#else
#include <epoxy/gl.h>

inline bool GlIsDesktop() { return epoxy_is_desktop_gl(); }
// The context's version as major * 10 + minor.
inline int GlVersion() { return epoxy_gl_version(); }
#endif
