#include "calm_pass.h"

#include <platform/report.h>

#include <utility>

#include "gl/gl_program.h"

namespace {

constexpr GLint kDrawnUnit = 8, kShownUnit = 9, kWeightUnit = 10;

// One triangle over the whole framebuffer, from the vertex index alone.
constexpr const char* kVertexBody = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// sRGB to linear light and back, as flash_rule.cpp's SrgbToLinear.
constexpr const char* kLinearLight = R"(
vec3 Linear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c)); }
vec3 Encoded(vec3 l) { return mix(l * 12.92, 1.055 * pow(l, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), l)); }
)";

// A cell's pixels are those from cell * size / grid up to (cell + 1) * size / grid
// (FlashGrid). The GL takes each row's mean linear colour over each cell's columns, a
// fragment for every row of the picture for the rasteriser's threads to share; the
// means over each cell's rows are summed once they are read back.
constexpr const char* kRowMeansBody = R"(
uniform sampler2D drawn;
uniform ivec2 pictureSize;
uniform ivec2 gridSize;
out vec4 colour;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  int begin = at.x * pictureSize.x / gridSize.x;
  int end = (at.x + 1) * pictureSize.x / gridSize.x;
  vec3 sum = vec3(0.0);
  for (int x = begin; x < end; ++x) sum += Linear(texelFetch(drawn, ivec2(x, at.y), 0).rgb);
  colour = vec4(sum / float(end - begin), 1.0);
}
)";

// A cell at weight 1 is the drawn frame's, byte for byte; any other moves from the
// picture shown last towards it by the weight, in linear light.
constexpr const char* kMixBody = R"(
uniform sampler2D drawn;
uniform sampler2D shown;
uniform sampler2D weights;
uniform ivec2 pictureSize;
uniform ivec2 gridSize;
out vec4 colour;
void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  ivec2 cell = ((pixel + 1) * gridSize - 1) / pictureSize;
  float weight = texelFetch(weights, cell, 0).r;
  vec4 now = texelFetch(drawn, pixel, 0);
  if (weight == 1.0) {
    colour = now;
    return;
  }
  vec3 before = Linear(texelFetch(shown, pixel, 0).rgb);
  colour = vec4(Encoded(mix(before, Linear(now.rgb), weight)), now.a);
}
)";

void SetTextureParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void BindTexture(GLint unit, GLuint texture) {
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture);
}

void SetSizes(GLuint program, int width, int height, int columns, int rows) {
  glUniform2i(glGetUniformLocation(program, "pictureSize"), width, height);
  glUniform2i(glGetUniformLocation(program, "gridSize"), columns, rows);
}

// The plain pipeline for a picture pass: no blending, depth, culling or scissor.
void PlainOutput(int width, int height) {
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (GlIsDesktop()) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, width, height);
}

}  // namespace

CalmPass::~CalmPass() {
  DeleteObjects();
}

void CalmPass::DeleteObjects() {
  for (Picture* picture : {&drawn_, &shown_, &mixed_, &rowMeans_}) {
    glDeleteFramebuffers(1, &picture->framebuffer);
    glDeleteTextures(1, &picture->texture);
    *picture = {};
  }
  glDeleteTextures(1, &weightTexture_);
  glDeleteProgram(rowMeansProgram_);
  glDeleteProgram(mixProgram_);
  glDeleteVertexArrays(1, &vertexArray_);
  weightTexture_ = rowMeansProgram_ = mixProgram_ = vertexArray_ = 0;
  width_ = height_ = 0;
}

CalmPass::Picture CalmPass::MakePicture(GLenum format, GLenum type, int width, int height) {
  Picture picture;
  glGenTextures(1, &picture.texture);
  glBindTexture(GL_TEXTURE_2D, picture.texture);
  SetTextureParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, GL_RGBA, type, nullptr);
  glGenFramebuffers(1, &picture.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
  return picture;
}

bool CalmPass::Fail(const std::string& reason) {
  Report("-calm", reason + "; every frame is shown as drawn");
  DeleteObjects();
  failed_ = true;
  return false;
}

bool CalmPass::Prepare(int width, int height) {
  if (failed_) return false;
  if (width == width_ && height == height_) return true;
  DeleteObjects();
  const std::string linearLight = kLinearLight;
  rowMeansProgram_ = LinkGlProgram(kVertexBody, linearLight + kRowMeansBody, "-calm's row means");
  mixProgram_ = LinkGlProgram(kVertexBody, linearLight + kMixBody, "-calm's mixing");
  if (!rowMeansProgram_ || !mixProgram_) return Fail("the limiter's GL programs cannot be made");
  glUseProgram(rowMeansProgram_);
  glUniform1i(glGetUniformLocation(rowMeansProgram_, "drawn"), kDrawnUnit);
  glUseProgram(mixProgram_);
  glUniform1i(glGetUniformLocation(mixProgram_, "drawn"), kDrawnUnit);
  glUniform1i(glGetUniformLocation(mixProgram_, "shown"), kShownUnit);
  glUniform1i(glGetUniformLocation(mixProgram_, "weights"), kWeightUnit);
  glGenVertexArrays(1, &vertexArray_);

  const FlashGrid grid(width, height);
  columns_ = grid.Columns();
  rowCount_ = grid.Rows();
  glActiveTexture(GLenum(GL_TEXTURE0 + kDrawnUnit));
  drawn_ = MakePicture(GL_RGBA8, GL_UNSIGNED_BYTE, width, height);
  shown_ = MakePicture(GL_RGBA8, GL_UNSIGNED_BYTE, width, height);
  mixed_ = MakePicture(GL_RGBA8, GL_UNSIGNED_BYTE, width, height);
  rowMeans_ = MakePicture(GL_RGB10_A2, GL_UNSIGNED_INT_2_10_10_10_REV, columns_, height);
  glGenTextures(1, &weightTexture_);
  glBindTexture(GL_TEXTURE_2D, weightTexture_);
  SetTextureParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, columns_, rowCount_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  for (const Picture* picture : {&drawn_, &shown_, &mixed_, &rowMeans_}) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture->framebuffer);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      return Fail("the GL cannot draw into the limiter's pictures");
  }
  limiter_ = CalmLimiter();  // new pictures: no history
  width_ = width;
  height_ = height;
  return true;
}

void CalmPass::ReadCells(GLuint drawnFramebuffer) {
  // The frame as drawn into a texture the passes can read (the blit obeys the scissor
  // and the colour mask, which PlainOutput sets).
  PlainOutput(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawnFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn_.framebuffer);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rowMeans_.framebuffer);
  glViewport(0, 0, columns_, height_);
  glUseProgram(rowMeansProgram_);
  SetSizes(rowMeansProgram_, width_, height_, columns_, rowCount_);
  BindTexture(kDrawnUnit, drawn_.texture);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  packedRows_.resize(size_t(columns_) * height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, rowMeans_.framebuffer);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glReadPixels(0, 0, columns_, height_, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, packedRows_.data());
  const FlashGrid grid(width_, height_);
  cellColours_.assign(size_t(columns_) * rowCount_, LinearRgb{});
  for (int row = 0; row < rowCount_; ++row) {
    const int begin = grid.RowBegin(row), end = grid.RowBegin(row + 1);
    LinearRgb* cells = &cellColours_[size_t(row) * columns_];
    for (int y = begin; y < end; ++y) {
      const uint32_t* packed = &packedRows_[size_t(y) * columns_];
      for (int column = 0; column < columns_; ++column) {
        cells[column].r += float(packed[column] & 0x3ff);
        cells[column].g += float((packed[column] >> 10) & 0x3ff);
        cells[column].b += float((packed[column] >> 20) & 0x3ff);
      }
    }
    const float scale = 1.0f / (1023.0f * float(end - begin));
    for (int column = 0; column < columns_; ++column)
      cells[column] = {cells[column].r * scale, cells[column].g * scale, cells[column].b * scale};
  }
}

void CalmPass::DrawMix(GLuint framebuffer) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

bool CalmPass::Run(GLuint drawn, GLuint target, int width, int height, double seconds) {
  if (!Prepare(width, height)) return false;
  glBindVertexArray(vertexArray_);
  ReadCells(drawn);
  if (!limiter_.Decide(cellColours_, columns_, rowCount_, seconds, weights_)) {
    std::swap(shown_, drawn_);  // presented as drawn
    return false;
  }
  BindTexture(kWeightUnit, weightTexture_);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // a row of weights is a byte a cell
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, columns_, rowCount_, GL_RED, GL_UNSIGNED_BYTE, weights_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  BindTexture(kDrawnUnit, drawn_.texture);
  BindTexture(kShownUnit, shown_.texture);
  glViewport(0, 0, width_, height_);
  glUseProgram(mixProgram_);
  SetSizes(mixProgram_, width_, height_, columns_, rowCount_);
  // The same program on the same inputs twice: the copy kept is the picture presented.
  DrawMix(mixed_.framebuffer);
  DrawMix(target);
  std::swap(shown_, mixed_);
  return true;
}
