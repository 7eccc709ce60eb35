/*
 * Filters GL state calls: a setter compares the wanted value with its shadow and calls the GL only
 * when they differ. The shadow is right only while changes to this state go through here, or are
 * followed by Invalidate or the matching Forget method. Those methods store marker values that
 * differ from what a caller asks for, so the next request is sent again.
 */
#include "gl_state_cache.h"

#include <platform/report.h>

#include <cmath>

namespace {

// Stores the value in the shadow and tells whether it was different. The shadow is already updated
// on return, so a caller that gets true has to bring the GL to the same value, or the two drift
// apart.
template <typename T, typename V>
bool Changed(T& shadow, V value) {
  if (shadow == static_cast<T>(value)) return false;
  shadow = static_cast<T>(value);
  return true;
}

}  // namespace

void GlStateCache::Invalidate() {
  program_ = vertexArray_ = arrayBuffer_ = elementBuffer_ = kUnknown;
  drawFramebuffer_ = readFramebuffer_ = kUnknown;
  activeUnit_ = -1;
  textures_.fill(kUnknown);
  // Enable stores 0 or 1, so -1 matches neither and the next call for each switch is sent.
  switches_.fill(-1);
  blendFunc_.fill(kUnknown);
  blendEquation_.fill(kUnknown);
  depthFunc_ = depthMask_ = colorMask_ = cullFace_ = polygonMode_ = kUnknown;
  viewport_.fill(-1);
  scissor_.fill(-1);
  // NaN compares unequal to every number, so the next DepthRange is sent whatever range it asks
  // for.
  depthRange_.fill(NAN);
}

void GlStateCache::UseProgram(GLuint program) {
  if (Changed(program_, program)) glUseProgram(program);
}

void GlStateCache::BindVertexArray(GLuint vertexArray) {
  if (Changed(vertexArray_, vertexArray)) {
    glBindVertexArray(vertexArray);
    // The element binding is part of the vertex array's state, so after a switch the old shadow
    // describes another array. Without this, a needed element bind could be skipped.
    elementBuffer_ = kUnknown;
  }
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (Changed(arrayBuffer_, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindElementBuffer(GLuint buffer) {
  if (Changed(elementBuffer_, buffer)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindDrawFramebuffer(GLuint framebuffer) {
  if (Changed(drawFramebuffer_, framebuffer)) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GlStateCache::BindReadFramebuffer(GLuint framebuffer) {
  if (Changed(readFramebuffer_, framebuffer)) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
  // Returns before touching the active unit, so after this call the GL's active unit may be
  // another one. The unit must be 0 to 7, the slots of textures_.
  if (textures_[unit] == texture) return;
  textures_[unit] = texture;
  // glBindTexture works on the active unit, so the unit has to be switched before the bind.
  if (activeUnit_ != unit) {
    activeUnit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
  }
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::ForgetTexture(GLuint texture) {
  // One texture can be bound to several units, so the search goes on after a match.
  for (uint32_t& bound : textures_)
    if (bound == texture) bound = kUnknown;
}

void GlStateCache::ForgetBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) arrayBuffer_ = kUnknown;
  if (elementBuffer_ == buffer) elementBuffer_ = kUnknown;
}

void GlStateCache::ForgetFramebuffer(GLuint framebuffer) {
  // The same framebuffer can be bound for drawing and reading at once, so both shadows are
  // checked.
  if (drawFramebuffer_ == framebuffer) drawFramebuffer_ = kUnknown;
  if (readFramebuffer_ == framebuffer) readFramebuffer_ = kUnknown;
}

void GlStateCache::ForgetProgram(GLuint program) {
  if (program_ == program) program_ = kUnknown;
}

void GlStateCache::Enable(GLenum capability, bool enabled) {
  // Picks the shadow slot; whatever is not one of the three named capabilities uses the scissor
  // slot, so a further capability needs its own Switch value and its own branch.
  Switch index = capability == GL_BLEND        ? kBlend
                 : capability == GL_DEPTH_TEST ? kDepthTest
                 : capability == GL_CULL_FACE  ? kCullFace
                                               : kScissorTest;
  if (!Changed(switches_[index], enabled ? 1 : 0)) return;
  if (enabled)
    glEnable(capability);
  else
    glDisable(capability);
}

void GlStateCache::BlendFunc(GLenum sourceColor, GLenum destColor, GLenum sourceAlpha, GLenum destAlpha) {
  // The four factors are compared as one value, so a change in one of them sends all four.
  std::array<uint32_t, 4> wanted = {sourceColor, destColor, sourceAlpha, destAlpha};
  if (Changed(blendFunc_, wanted)) glBlendFuncSeparate(sourceColor, destColor, sourceAlpha, destAlpha);
}

void GlStateCache::BlendEquation(GLenum color, GLenum alpha) {
  std::array<uint32_t, 2> wanted = {color, alpha};
  if (Changed(blendEquation_, wanted)) glBlendEquationSeparate(color, alpha);
}

void GlStateCache::DepthFunc(GLenum function) {
  if (Changed(depthFunc_, function)) glDepthFunc(function);
}

void GlStateCache::DepthMask(bool write) {
  if (Changed(depthMask_, write ? 1u : 0u)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlStateCache::ColorMask(uint32_t mask) {
  // Bits above the lowest four are dropped before comparing, so 0x1f and 0xf count as the same
  // mask. A mask of 0x5 writes red and blue but not green or alpha.
  if (Changed(colorMask_, mask & 0xf)) glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
}

void GlStateCache::CullFace(GLenum face) {
  if (Changed(cullFace_, face)) glCullFace(face);
}

void GlStateCache::PolygonMode(GLenum mode) {
  // The shadow changes on OpenGL ES too, so asking again for the same mode ends here.
  // polygonModeReported_ covers switches between modes and is not reset by Invalidate.
  if (!Changed(polygonMode_, mode)) return;
  if (GlIsDesktop()) {
    glPolygonMode(GL_FRONT_AND_BACK, mode);
  } else if (mode != GL_FILL && !polygonModeReported_) {
    // OpenGL ES has no polygon modes: there wireframe and point fills draw solid.
    Report("D3DRS_FILLMODE", "wireframe and point fill are not available in OpenGL ES; drawing solid");
    polygonModeReported_ = true;
  }
}

void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  std::array<int32_t, 4> wanted = {x, y, width, height};
  if (Changed(viewport_, wanted)) glViewport(x, y, width, height);
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  std::array<int32_t, 4> wanted = {x, y, width, height};
  if (Changed(scissor_, wanted)) glScissor(x, y, width, height);
}

void GlStateCache::DepthRange(float nearValue, float farValue) {
  std::array<float, 2> wanted = {nearValue, farValue};
  if (!Changed(depthRange_, wanted)) return;
  if (GlIsDesktop())
    glDepthRange(nearValue, farValue);  // the float form is GL 4.1's
  else
    glDepthRangef(nearValue, farValue);
}
