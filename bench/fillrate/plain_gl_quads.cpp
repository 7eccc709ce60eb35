/*
 * Draws full-screen textured quads with additive blending into an off-screen RGB8 renderbuffer.
 * The constructor builds the target, texture, vertices and program, and leaves them bound with the
 * blend state set. Frame relies on that state and only clears and draws, so other GL work in the
 * same context must restore it first. The context current at construction must be current again
 * for Frame and for destruction.
 */
#include "plain_gl_quads.h"

#include <cstdint>
#include <vector>

namespace {

const char* kVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "layout(location = 1) in vec2 uv;\n"
    "out vec2 vUv;\n"
    "void main() { vUv = uv; gl_Position = vec4(position, 0.5, 1.0); }\n";
const char* kFragment =
    "#version 330 core\n"
    "in vec2 vUv;\n"
    "uniform sampler2D image;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(image, vUv); }\n";

GLuint Shader(GLenum kind, const char* text) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

PlainGlQuads::PlainGlQuads(int width, int height) : width_(width), height_(height) {
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);

  // Every channel is 8, alpha included, so one draw adds 8/255 x 8/255, about a quarter of an
  // 8-bit colour step.
  std::vector<uint8_t> texels(256 * 256 * 4, 0x08);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // one level, as the device's texture

  // Six vertices of four floats, x, y, u, v: hence the 16-byte stride and the texture coordinates
  // at byte 8. The top edge, y = 1, has v = 0.
  const float quad[] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);

  program_ = glCreateProgram();
  GLuint vertex = Shader(GL_VERTEX_SHADER, kVertex), fragment = Shader(GL_FRAGMENT_SHADER, kFragment);
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted, so the
  // destructor has no shaders to release.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "image"), 0);

  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);  // as the device, which has no use for it
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

PlainGlQuads::~PlainGlQuads() {
  glDeleteProgram(program_);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteTextures(1, &texture_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
}

void PlainGlQuads::Frame(int quads) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // One draw call for each quad, not one batch, so the call overhead grows with the count; zero
  // quads leaves just the clear.
  for (int i = 0; i < quads; ++i) glDrawArrays(GL_TRIANGLES, 0, 6);
}
