// gl_program.h — compiles and links GLSL programs for the device.
//
// Use: GLuint program = LinkGlProgram(vertexBody, fragmentBody, "fixed-function"); the
// bodies come without a #version line (GlslVersionLine() is put in front). A failure
// prints one report line naming the program and the compiler's first message, and gives 0.
// It does not cache programs: the fixed-function and shader caches do.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

const char* GlslVersionLine();

GLuint LinkGlProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string_view name);

// Binds each sampler uniform named prefix0..prefix7 that the program has to units 0..7.
void BindSamplerUnits(GLuint program, const char* prefix);
