// shader.h — IDirect3DVertexShader9 and IDirect3DPixelShader9 as GLSL text.
//
// Use: the device's CreateVertexShader / CreatePixelShader keep the program text they are
// given (GLSL 3.30 without #version, docs/effects.md) and compile it at once through
// Object(), so a program that does not compile fails its creation. The text is wrapped
// into a complete stage: the fixed inputs, the constants vc / pc up to the highest
// register the program names (all 255 / 32 when it indexes them otherwise), samplers s0..s7,
// the conversion of Direct3D's clip position to GL's after the program's own main, and
// the alpha test and fog that Direct3D 9 still applies after a 2.0 pixel shader. Each
// fog mode and alpha function is a variant of the pixel stage, compiled when first asked
// for. Linking a pair and caching the program is the program cache's work.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "device/device_child.h"
#include "gl/gl_api.h"

// The fog and alpha test Direct3D applies after a pixel shader; a vertex shader has only
// the plain variant.
struct ShaderVariant {
  int fogMode = D3DFOG_NONE;
  int alphaFunc = D3DCMP_ALWAYS;
  bool operator==(const ShaderVariant&) const = default;
};

template <typename Interface, ChildKind Kind>
class GlShader final : public DeviceChild<Interface> {
 public:
  GlShader(GlDevice& device, std::string text, uint64_t serial)
      : DeviceChild<Interface>(device, Kind), text_(std::move(text)), serial_(serial) {}
  ~GlShader() override;

  uint64_t Serial() const { return serial_; }
  // The texture calls written in the program (texture, textureLod, texelFetch...), which
  // is what one fragment samples when, as in the show's effects, no loop holds one.
  int TextureCalls() const;
  // The compiled GL object of the variant, or 0 with the compiler's log in `log`.
  GLuint Object(ShaderVariant variant, std::string& log);

 private:
  std::string text_;
  uint64_t serial_;
  std::vector<std::pair<ShaderVariant, GLuint>> objects_;
};

using GlVertexShader = GlShader<IDirect3DVertexShader9, ChildKind::kVertexShader>;
using GlPixelShader = GlShader<IDirect3DPixelShader9, ChildKind::kPixelShader>;
