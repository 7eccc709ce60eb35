/*
 * Copies a texture into a rectangle by setting the viewport to it and drawing a four-vertex strip
 * that fills the viewport. The constructor builds the program, a vertex array and two samplers;
 * Draw sets the state through the cache, then the uniforms, then draws. The fragment shader works
 * out its texture coordinate from the pixel's position and uArea, so the vertex stage passes no
 * coordinate on.
 */
#include "picture_quad.h"

#include "gl_objects.h"
#include "gl_program.h"
#include "gl_state_cache.h"

namespace {

// Two triangles over the viewport, from the vertex number alone: no vertex buffer.
constexpr const char* kVertexBody =
    "void main() {\n"
    "  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
    "  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// Each pixel samples the texture where its centre falls in the area.
constexpr const char* kFragmentBody =
    "uniform sampler2D uPicture;\n"
    "uniform vec4 uArea;\n"
    "uniform float uFlipRows;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  vec2 at = (gl_FragCoord.xy - uArea.xy) / uArea.zw;\n"
    "  if (uFlipRows > 0.5) at.y = 1.0 - at.y;\n"
    "  outColor = texture(uPicture, at);\n"
    "}\n";

GLuint MakeSampler(GLint filter) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  GlObjectsMade(GlObject::kSampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return sampler;
}

}  // namespace

PictureQuad::PictureQuad() {
  program_ = LinkGlProgram(kVertexBody, kFragmentBody, "picture copy");
  // A failed build leaves program_ at 0, and Draw then returns at once. The objects below are made
  // either way, so the destructor can delete them without a test.
  if (program_) {
    areaLocation_ = glGetUniformLocation(program_, "uArea");
    flipLocation_ = glGetUniformLocation(program_, "uFlipRows");
  }
  // A core profile does not draw without a vertex array bound, even when no attribute is read;
  // this one stays empty.
  glGenVertexArrays(1, &vertexArray_);
  GlObjectsMade(GlObject::kVertexArray);
  nearest_ = MakeSampler(GL_NEAREST);
  linear_ = MakeSampler(GL_LINEAR);
}

PictureQuad::~PictureQuad() {
  if (program_) {
    glDeleteProgram(program_);
    GlObjectsDeleted(GlObject::kProgram);
  }
  glDeleteVertexArrays(1, &vertexArray_);
  GlObjectsDeleted(GlObject::kVertexArray);
  glDeleteSamplers(1, &nearest_);
  glDeleteSamplers(1, &linear_);
  GlObjectsDeleted(GlObject::kSampler, 2);
}

void PictureQuad::Draw(GlStateCache& cache, GLuint texture, const PictureArea& area, bool flipRows, bool smooth) {
  if (!program_ || area.width <= 0 || area.height <= 0) return;
  cache.UseProgram(program_);
  cache.BindVertexArray(vertexArray_);
  cache.BindTexture(0, texture);
  // A sampler object overrides the texture's own filter and wrap settings, so those stay
  // untouched. It remains bound to unit 0 after the draw.
  glBindSampler(0, smooth ? linear_ : nearest_);
  cache.Viewport(area.x, area.y, area.width, area.height);
  cache.DepthRange(0, 1);
  for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST}) cache.Enable(capability, false);
  cache.ColorMask(0xf);
  cache.PolygonMode(GL_FILL);
  // With x 0 and width 4, the first pixel's centre at 0.5 gives 0.5 / 4 = 0.125, the centre of the
  // first of four texels.
  glUniform4f(areaLocation_, float(area.x), float(area.y), float(area.width), float(area.height));
  glUniform1f(flipLocation_, flipRows ? 1.0f : 0.0f);
  // Vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), in the order a strip
  // needs.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
