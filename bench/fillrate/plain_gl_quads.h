// plain_gl_quads.h — the fill-rate baseline: the benchmark's quads drawn in plain OpenGL.
//
// Use: with a GL context current, PlainGlQuads quads(width, height); quads.Frame(n) clears
// an RGB8 framebuffer of that size and draws n full-screen textured quads with additive
// blending (source alpha, one), the least any device could send for the same picture.
// It does not present; the caller waits for the GL (glFinish) to time a frame.
#pragma once

#include <epoxy/gl.h>

class PlainGlQuads {
 public:
  PlainGlQuads(int width, int height);
  ~PlainGlQuads();
  PlainGlQuads(const PlainGlQuads&) = delete;
  PlainGlQuads& operator=(const PlainGlQuads&) = delete;

  void Frame(int quads);

 private:
  int width_, height_;
  GLuint framebuffer_ = 0, colour_ = 0, texture_ = 0, buffer_ = 0, vertexArray_ = 0, program_ = 0;
};
