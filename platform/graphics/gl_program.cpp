/*
 * Compiles a vertex and a fragment body as GLSL 3.30 core and links them into a program, reporting
 * the first line of the log when a step fails. LinkGlProgram calls Compile for each stage and
 * deletes the shaders itself; BindSamplerUnits then works on a linked program.
 */
#include "gl_program.h"

#include <platform/report.h>

#include <string>
#include <vector>

namespace {

std::string FirstLine(const std::string& log) {
  size_t end = log.find('\n');
  return end == std::string::npos ? log : log.substr(0, end);
}

std::string InfoLog(GLuint object, bool isShader) {
  GLint length = 0;
  if (isShader)
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  // Zero-filled and never empty, so the result is a terminated string even when there is no log.
  std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
  if (isShader)
    glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
  else
    glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
  return text.data();
}

// Gives the compiled shader, or 0 once the failure is reported and the object deleted, so a caller
// has nothing to free after a 0.
GLuint Compile(GLenum kind, const std::string& body, std::string_view name) {
  GLuint shader = glCreateShader(kind);
  std::string source = std::string(GlslVersionLine()) + body;
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Report(name, std::string(kind == GL_VERTEX_SHADER ? "vertex" : "pixel") +
                     " program does not compile: " + FirstLine(InfoLog(shader, true)));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

const char* GlslVersionLine() {
  return "#version 330 core\n";
}

GLuint LinkGlProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string_view name) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexBody, name);
  GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentBody, name) : 0;
  // The fragment shader is 0 when either stage failed; a vertex shader is left to delete only when
  // the fragment stage was the one that failed.
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Both shaders are still attached, so the GL only marks them and frees them when the program is
  // deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Report(name, "programs do not link: " + FirstLine(InfoLog(program, false)));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void BindSamplerUnits(GLuint program, const char* prefix) {
  // Uniforms are set on the current program, so the one in use is remembered here and restored
  // after the loop.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program);
  for (int unit = 0; unit < 8; ++unit) {
    GLint location = glGetUniformLocation(program, (std::string(prefix) + std::to_string(unit)).c_str());
    if (location >= 0) glUniform1i(location, unit);
  }
  glUseProgram(GLuint(previous));
}
