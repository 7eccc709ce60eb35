// gl_program.h — compiles and links GLSL programs for the device.
//
// Use: GLuint program = LinkGlProgram(vertexBody, fragmentBody, "fixed-function"); the
// bodies come without a #version line (GlslVersionLine() is put in front). A failure
// prints one report line naming the program and the compiler's first message, and gives 0.
// Shaders that are compiled on their own, to fail at creation, go through CompileGlShader
// (which prints nothing: the caller decides who hears of the log) and LinkGlShaders.
// With QUELLBRIGHT_SHADER_DUMP set, every body compiled and pair linked is also written
// out (shader_dump.h). It does not cache programs: the fixed-function and shader caches do.
#pragma once

#include <string>
#include <string_view>

#include "gl_api.h"

// What goes in front of a body: the #version line and, for GLSL ES 3.00, the precisions.
// GlslVersionLine() is the current context's.
const char* GlslPrologue(bool desktop);
const char* GlslVersionLine();

// Gives the compiled shader object of one stage, or 0 with the compiler's log in `log`.
GLuint CompileGlShader(GLenum stage, const std::string& body, std::string& log);

// Links two compiled stages, which stay the caller's; a failure is reported as above.
GLuint LinkGlShaders(GLuint vertex, GLuint fragment, std::string_view name);

GLuint LinkGlProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string_view name);

// The first line of a compiler's log, for a one-line report.
std::string FirstLogLine(const std::string& log);

// Binds each sampler uniform named prefix0..prefix7 that the program has to units 0..7.
void BindSamplerUnits(GLuint program, const char* prefix);
