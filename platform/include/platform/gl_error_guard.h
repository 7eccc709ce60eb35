// gl_error_guard.h — the GL driver's own error reports (KHR_debug), for checked runs.
//
// A run with QUELLBRIGHT_GL_DEBUG=1 in its environment asks for a debug context
// (GlErrorGuardRequested, then SDL_GL_CONTEXT_DEBUG_FLAG before the context is made) and
// starts the guard on it once it is current: from then on every message the driver
// raises of type GL_DEBUG_TYPE_ERROR, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR or
// GL_DEBUG_TYPE_PORTABILITY (what another driver may refuse) goes to the handler,
// synchronously, inside the GL call that caused it, so a stack trace points at the call.
// The framework's handler reports each as one line, "quellbright: OpenGL: <the driver's
// message>" ("undefined behaviour: " or "not portable: " in front of the last two); a
// test's context passes its own, which fails the test. Messages of any other type
// (performance hints, notes) are switched off at the driver.
// Off (the default), nothing is installed: no callback, no check on any call.
#pragma once

#include <functional>
#include <string>

struct GlError {
  bool fromShaderCompiler = false;  // a GLSL compile failure, which the compile log also gives
  std::string message;
};

// Whether the environment asks for the guard (QUELLBRIGHT_GL_DEBUG set and not "0").
bool GlErrorGuardRequested();

// Installs the guard on the current context. False when the context offers no debug
// output (neither GL 4.3 nor KHR_debug); the handler is then never called.
bool StartGlErrorGuard(std::function<void(const GlError& error)> handler);
