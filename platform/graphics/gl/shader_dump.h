// shader_dump.h — every GLSL source the graphics layer compiles, written out for checking
// by another compiler (tests/gpu runs the Khronos reference compiler over them).
//
// Use: with QUELLBRIGHT_SHADER_DUMP=DIR in the environment, CompileGlShader hands each
// stage's body to DumpShaderSource and LinkGlShaders each linked pair to DumpShaderLink.
// Each distinct body lands once in DIR in both forms the program compiles it in:
// NAME.vert / NAME.frag as desktop GL 3.3 core, NAME.es.vert / NAME.es.frag as the
// ES 3.00 the browser build compiles (NAME is a hash of the body); each linked pair is one
// line "VERTEX FRAGMENT" (the two NAMEs) of DIR/programs.txt, once. Unset, it does nothing.
// It does not compile or check anything itself; a folder it cannot write is reported once.
#pragma once

#include <string>

#include "gl_api.h"

void DumpShaderSource(GLenum stage, const std::string& body, GLuint shader);
void DumpShaderLink(GLuint vertex, GLuint fragment);
