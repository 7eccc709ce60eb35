// calm_pass.h — -calm's work on the GL: the frame as drawn reduced to FlashGrid cells
// (mean linear colour: row means on the GL, summed over rows as they are read back),
// CalmLimiter's decision on them, and, where a cell is held back,
// the presented picture mixed from the frame as drawn and the one presented last.
//
// Use: CalmPass pass; then for each frame, before anything reads or presents it,
// pass.Run(drawn, target, width, height, seconds): `drawn` is a single-sample framebuffer
// holding the frame as drawn, `target` the framebuffer that presents it (multisampled or
// not), both width x height. Run keeps a copy of every frame as presented; when no cell
// is held back it draws nothing and `target` keeps the frame byte for byte; otherwise it
// draws the mixed picture into `target` and returns true. Its GL objects are made at the
// first Run, again when the size changes, and deleted with the pass (the context current).
//
// It changes GL bindings and switches without a state cache: the caller makes its cache
// forget them afterwards. It binds its textures on units 8 to 10, above the device's
// stages, so the device's sampler objects never apply to them.
#pragma once

#include <string>
#include <vector>

#include "calm_limiter.h"
#include "gl/gl_api.h"

class CalmPass {
 public:
  CalmPass() = default;
  ~CalmPass();
  CalmPass(const CalmPass&) = delete;
  CalmPass& operator=(const CalmPass&) = delete;

  // True when it drew the mixed picture into `target`. When its GL objects cannot be made
  // it says so in one line, once, and leaves every frame as drawn.
  bool Run(GLuint drawn, GLuint target, int width, int height, double seconds);

 private:
  struct Picture {
    GLuint texture = 0, framebuffer = 0;
  };
  bool Prepare(int width, int height);
  bool Fail(const std::string& reason);  // says why once; false
  void DeleteObjects();
  Picture MakePicture(GLenum format, GLenum type, int width, int height);
  void ReadCells(GLuint drawnFramebuffer);
  void DrawMix(GLuint framebuffer);

  bool failed_ = false;
  int width_ = 0, height_ = 0;
  int columns_ = 0, rowCount_ = 0;  // the cells
  GLuint rowMeansProgram_ = 0, mixProgram_ = 0, vertexArray_ = 0;
  Picture drawn_, shown_, mixed_;  // the frame as drawn, as presented last, as mixed now
  Picture rowMeans_;               // the drawn frame's rows over each cell, linear, 10 bits a channel
  GLuint weightTexture_ = 0;
  CalmLimiter limiter_;
  std::vector<uint32_t> packedRows_;
  std::vector<LinearRgb> cellColours_;
  std::vector<uint8_t> weights_;
};
