// picture_quad.h — copies a single-sample colour texture into a rectangle of the bound
// draw framebuffer by drawing it, where a blit is not allowed: into a multisampled
// framebuffer (OpenGL ES 3.0 and WebGL 2 refuse every blit there, desktop GL a scaled
// one), such as the window's own when a driver forces antialiasing on it, or the device's
// back buffer under -antialias.
//
// Use: PictureQuad quad; quad.Draw(cache, texture, {x, y, width, height}, flipRows,
// smooth) with the target bound as the draw framebuffer. At the texture's own size and
// without `smooth` every pixel is its texel exactly; a multisampled target gets the same
// colour in all samples of a pixel. flipRows turns the picture upside down (the device's
// rows are stored top first, a window's start at the bottom).
// Draw changes the program, the vertex array, viewport, the switches (blend, depth,
// cull, scissor off, all colours written), texture unit 0 and its sampler: the caller
// restores what it shadows. Made and released on the context current at the time.
#pragma once

#include "gl_api.h"

class GlStateCache;

struct PictureArea {
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
};

class PictureQuad {
 public:
  PictureQuad();
  ~PictureQuad();
  PictureQuad(const PictureQuad&) = delete;
  PictureQuad& operator=(const PictureQuad&) = delete;

  void Draw(GlStateCache& cache, GLuint texture, const PictureArea& area, bool flipRows, bool smooth);

 private:
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint nearest_ = 0, linear_ = 0;  // sampler objects
  GLint areaLocation_ = -1, flipLocation_ = -1;
};
