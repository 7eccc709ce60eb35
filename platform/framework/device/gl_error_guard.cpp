/*
 * Passes OpenGL's debug messages about errors, undefined behaviour and portability to one handler
 * for the whole process. StartGlErrorGuard stores the handler and registers OnDebugMessage, which
 * tidies each message and hands it on. It needs a current OpenGL context.
 */
#include <platform/gl_error_guard.h>

#include <cstdlib>
#include <cstring>
#include <utility>

bool GlErrorGuardRequested() {
  const char* value = std::getenv("QUELLBRIGHT_GL_DEBUG");
  // Unset, empty and "0" mean off; any other text, even "false", means on.
  return value && *value && std::strcmp(value, "0") != 0;
}

#ifdef __EMSCRIPTEN__
// WebGL offers no debug output.
bool StartGlErrorGuard(std::function<void(const GlError& error)>) {
  return false;
}
#else
#include <epoxy/gl.h>

namespace {

std::function<void(const GlError&)>& Handler() {
  static std::function<void(const GlError&)> handler;
  return handler;
}

void GLAPIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                               const void*) {
  // An empty handler is ignored, since calling an empty std::function would throw.
  if (!Handler()) return;
  GlError error;
  error.fromShaderCompiler = source == GL_DEBUG_SOURCE_SHADER_COMPILER;
  const char* kind = type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR ? "undefined behaviour: "
                     : type == GL_DEBUG_TYPE_PORTABILITY       ? "not portable: "
                                                               : "";
  // A negative length means the text ends at its null character.
  error.message = kind + (length >= 0 ? std::string(message, size_t(length)) : std::string(message));
  while (!error.message.empty() && (error.message.back() == '\n' || error.message.back() == ' '))
    error.message.pop_back();
  Handler()(error);
}

}  // namespace

bool StartGlErrorGuard(std::function<void(const GlError& error)> handler) {
  // epoxy gives the version as ten times the major number plus the minor, so 43 is OpenGL 4.3,
  // where debug output became core.
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return false;
  Handler() = std::move(handler);
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the handler inside the offending GL call, on its thread, so a stack
  // trace there points at the cause.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(OnDebugMessage, nullptr);
  // Errors, undefined behaviour and what another driver may refuse reach the callback;
  // the driver need not even format the rest (performance hints, notes).
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
  for (GLenum type : {GL_DEBUG_TYPE_ERROR, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DEBUG_TYPE_PORTABILITY})
    glDebugMessageControl(GL_DONT_CARE, type, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  return true;
}
#endif
