// gl_state_cache.h — a shadow of the OpenGL state the device touches.
//
// Use: route every state change through the cache (cache.Enable(GL_BLEND, true),
// cache.BindTexture(unit, name), ...); a call that would not change the GL's state sends
// nothing. Invalidate() forgets what the cache knows (after someone else used the context)
// so that the next call of each kind is sent again.
// It does not shadow object contents (buffer data, texture images, uniforms): only
// bindings and fixed pipeline switches.
#pragma once

#include "gl_api.h"

#include <array>
#include <cstdint>

class GlStateCache {
 public:
  static constexpr int kTextureUnits = 8;

  void Invalidate();

  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vertexArray);
  void BindArrayBuffer(GLuint buffer);
  // The element buffer belongs to the bound vertex array; the device uses only one.
  void BindElementBuffer(GLuint buffer);
  void BindDrawFramebuffer(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);
  void BindTexture(int unit, GLuint texture);
  // Forgets a deleted texture, buffer or framebuffer so that a reused name binds again.
  void ForgetTexture(GLuint texture);
  void ForgetBuffer(GLuint buffer);
  void ForgetFramebuffer(GLuint framebuffer);
  void ForgetProgram(GLuint program);

  // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST.
  void Enable(GLenum capability, bool enabled);
  void BlendFunc(GLenum sourceColor, GLenum destColor, GLenum sourceAlpha, GLenum destAlpha);
  void BlendEquation(GLenum color, GLenum alpha);
  void DepthFunc(GLenum function);
  void DepthMask(bool write);
  // Bit 0 red, 1 green, 2 blue, 3 alpha, as D3DRS_COLORWRITEENABLE.
  void ColorMask(uint32_t mask);
  void CullFace(GLenum face);
  void PolygonMode(GLenum mode);
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
  void DepthRange(float nearValue, float farValue);

 private:
  static constexpr uint32_t kUnknown = 0xffffffffu;
  enum Switch { kBlend, kDepthTest, kCullFace, kScissorTest, kSwitchCount };

  uint32_t program_ = kUnknown, vertexArray_ = kUnknown, arrayBuffer_ = kUnknown, elementBuffer_ = kUnknown;
  uint32_t drawFramebuffer_ = kUnknown, readFramebuffer_ = kUnknown;
  int activeUnit_ = -1;
  std::array<uint32_t, kTextureUnits> textures_{};
  std::array<int8_t, kSwitchCount> switches_{};
  std::array<uint32_t, 4> blendFunc_{};
  std::array<uint32_t, 2> blendEquation_{};
  uint32_t depthFunc_ = kUnknown, depthMask_ = kUnknown, colorMask_ = kUnknown, cullFace_ = kUnknown;
  uint32_t polygonMode_ = kUnknown;
  bool polygonModeReported_ = false;  // said once a context
  std::array<int32_t, 4> viewport_{}, scissor_{};
  std::array<float, 2> depthRange_{};
};
