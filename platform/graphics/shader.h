// shader.h — IDirect3DVertexShader9 and IDirect3DPixelShader9 as GLSL text.
//
// Use: the device's CreateVertexShader / CreatePixelShader keep the program text they are
// given (GLSL 3.30 without #version, docs/effects.md); ShaderProgramSource wraps a pair
// into complete stages: the fixed inputs, constants vc[256] / pc[32], samplers s0..s7,
// the conversion of Direct3D's clip position to GL's after the program's own main, and
// the alpha test and fog that Direct3D 9 still applies after a 2.0 pixel shader.
// Compiling and caching the pair is the program cache's work.
#pragma once

#include <string>

#include "device_child.h"

template <typename Interface, ChildKind Kind>
class GlShader final : public DeviceChild<Interface> {
 public:
  GlShader(GlDevice& device, std::string text, uint64_t serial)
      : DeviceChild<Interface>(device, Kind), text_(std::move(text)), serial_(serial) {}
  ~GlShader() override;

  const std::string& Text() const { return text_; }
  uint64_t Serial() const { return serial_; }

 private:
  std::string text_;
  uint64_t serial_;
};

using GlVertexShader = GlShader<IDirect3DVertexShader9, ChildKind::kVertexShader>;
using GlPixelShader = GlShader<IDirect3DPixelShader9, ChildKind::kPixelShader>;

std::string WrapVertexShader(const std::string& text);
std::string WrapPixelShader(const std::string& text, int fogMode, int alphaFunc);
