// program_cache.h — one linked GL program per fixed-function key and per shader pair.
//
// Use: cache.FixedFunction(key) or cache.Shaders(vs, ps, variant) gives the program,
// building it at the first request (a shader pair links the stages its shaders compiled);
// a program that fails to build is reported once and then answered with null, so a
// broken state costs nothing per draw.
// ForgetShader drops the programs of a shader that is gone. It does not choose programs.
#pragma once

#include <memory>
#include <unordered_map>

#include "fixed_function/device_program.h"
#include "fixed_function/fixed_function.h"
#include "resources/shader.h"

class ProgramCache {
 public:
  ProgramCache() = default;
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;
  ~ProgramCache();

  DeviceProgram* FixedFunction(const FixedFunctionKey& key);
  DeviceProgram* Shaders(GlVertexShader& vertexShader, GlPixelShader& pixelShader, ShaderVariant variant);
  void ForgetShader(uint64_t serial);
  // Deletes every program (the GL context must be current).
  void Clear();

 private:
  struct PairKey {
    uint64_t vertexShader, pixelShader;
    ShaderVariant variant;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& key) const {
      return std::hash<uint64_t>()(key.vertexShader * 0x9e3779b97f4a7c15ull ^ key.pixelShader) ^
             size_t(key.variant.fogMode * 31 + key.variant.alphaFunc);
    }
  };

  // Wraps a linked program (0 if it failed) with its uniform locations and sampler units.
  static std::unique_ptr<DeviceProgram> Adopt(GLuint name, const char* samplerPrefix);

  std::unordered_map<FixedFunctionKey, std::unique_ptr<DeviceProgram>, FixedFunctionKeyHash> fixed_;
  std::unordered_map<PairKey, std::unique_ptr<DeviceProgram>, PairKeyHash> shaders_;
};
