/*
 * Turns GLSL bodies into programs: the context's prologue goes in front, then each stage is
 * compiled and the pair linked, with the status read back after each step. LinkGlProgram runs the
 * whole path and reports failures; CompileGlShader and LinkGlShaders are its halves for callers
 * that keep their own shaders. Objects made and deleted here are counted through gl_objects, and
 * compiles and links are passed to the shader dump.
 */
#include "gl_program.h"

#include <platform/report.h>

#include <string>
#include <vector>

#include "gl_objects.h"
#include "shader_dump.h"

namespace {

std::string InfoLog(GLuint object, bool isShader) {
  GLint length = 0;
  if (isShader)
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte is kept, so an object without a log gives an empty string.
  std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
  if (isShader)
    glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
  else
    glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
  return text.data();
}

// Compiles one stage for LinkGlProgram, reporting a failure under the program's name.
GLuint CompileReported(GLenum stage, const std::string& body, std::string_view name) {
  std::string log;
  GLuint shader = CompileGlShader(stage, body, log);
  if (!shader)
    Report(name, std::string(stage == GL_VERTEX_SHADER ? "vertex" : "pixel") +
                     " program does not compile: " + FirstLogLine(log));
  return shader;
}

}  // namespace

const char* GlslPrologue(bool desktop) {
  // GLSL ES wants its precisions said; the #line keeps the program's own line numbers
  // where desktop GL has them, so compile errors point at the same lines in both.
  return desktop ? "#version 330 core\n"
                 : "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n"
                   "#line 2\n";
}

const char* GlslVersionLine() {
  return GlslPrologue(GlIsDesktop());
}

std::string FirstLogLine(const std::string& log) {
  size_t end = log.find('\n');
  return end == std::string::npos ? log : log.substr(0, end);
}

GLuint CompileGlShader(GLenum stage, const std::string& body, std::string& log) {
  GLuint shader = glCreateShader(stage);
  GlObjectsMade(GlObject::kShader);
  std::string source = std::string(GlslVersionLine()) + body;
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  // Comes before the status check, so a body that fails to compile is dumped too. It gets the bare
  // body because the dump adds both prologues itself.
  DumpShaderSource(stage, body, shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  // The log must be read before the shader is deleted; on success the caller's string is left as
  // it was.
  log = InfoLog(shader, true);
  glDeleteShader(shader);
  GlObjectsDeleted(GlObject::kShader);
  return 0;
}

GLuint LinkGlShaders(GLuint vertex, GLuint fragment, std::string_view name) {
  GLuint program = glCreateProgram();
  GlObjectsMade(GlObject::kProgram);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  DumpShaderLink(vertex, fragment);
  // A shader that is still attached outlives its deletion, so detaching lets the owner's
  // glDeleteShader free it at once. The linked program no longer needs it.
  glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Report(name, "programs do not link: " + FirstLogLine(InfoLog(program, false)));
    glDeleteProgram(program);
    GlObjectsDeleted(GlObject::kProgram);
    return 0;
  }
  return program;
}

GLuint LinkGlProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string_view name) {
  GLuint vertex = CompileReported(GL_VERTEX_SHADER, vertexBody, name);
  // A failed vertex stage skips the fragment stage, and a missing stage skips the link. Control
  // still reaches the loop below, which deletes whichever shaders were made.
  GLuint fragment = vertex ? CompileReported(GL_FRAGMENT_SHADER, fragmentBody, name) : 0;
  GLuint program = fragment ? LinkGlShaders(vertex, fragment, name) : 0;
  for (GLuint shader : {vertex, fragment}) {
    if (!shader) continue;
    glDeleteShader(shader);
    GlObjectsDeleted(GlObject::kShader);
  }
  return program;
}

void BindSamplerUnits(GLuint program, const char* prefix) {
  // glUniform1i acts on the current program, so this one is made current for the loop and the
  // earlier one is put back, which keeps a shadow of the program binding true.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program);
  for (int unit = 0; unit < 8; ++unit) {
    GLint location = glGetUniformLocation(program, (std::string(prefix) + std::to_string(unit)).c_str());
    // The location is -1 for a name the program does not have or does not use. With prefix "s",
    // unit 3 looks for "s3" and sets it to 3.
    if (location >= 0) glUniform1i(location, unit);
  }
  glUseProgram(GLuint(previous));
}
