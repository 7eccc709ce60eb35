// fill_limit.h — the rasteriser's limit for a frame: the time plain OpenGL takes to write
// as many fragments as the frame wrote.
//
// Use: with a GL context of its own current, FillLimit limit(width, height); then
// limit.Milliseconds(samples) clears a framebuffer of that size and draws the whole and
// the next whole number of full-screen additive textured quads (PlainGlQuads) that hold
// `samples` fragments, each timed to glFinish, and interpolates between the two. Called
// once per measured frame, between that frame and the next, so both see the same load.
#pragma once

#include <cstdint>

#include "plain_gl_quads.h"

class FillLimit {
 public:
  FillLimit(int width, int height) : quads_(width, height), screen_(double(width) * height) {}

  double Milliseconds(uint64_t samples);

 private:
  double TimeQuads(int quads);

  PlainGlQuads quads_;
  double screen_;
};
