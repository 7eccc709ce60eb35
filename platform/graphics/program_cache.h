// program_cache.h — one linked GL program per fixed-function key and per shader pair.
//
// Use: cache.FixedFunction(key) or cache.Shaders(vs, ps, fogMode, alphaFunc) gives the
// program, compiling it at the first request; a program that fails to build is reported
// once and then answered with null, so a broken state costs nothing per draw.
// ForgetShader drops the programs of a shader that is gone. It does not choose programs.
#pragma once

#include <memory>
#include <unordered_map>

#include "device_program.h"
#include "fixed_function.h"
#include "shader.h"

class ProgramCache {
 public:
  ProgramCache() = default;
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;
  ~ProgramCache();

  DeviceProgram* FixedFunction(const FixedFunctionKey& key);
  DeviceProgram* Shaders(const GlVertexShader& vertexShader, const GlPixelShader& pixelShader, int fogMode,
                         int alphaFunc);
  void ForgetShader(uint64_t serial);
  // Deletes every program (the GL context must be current).
  void Clear();

 private:
  struct PairKey {
    uint64_t vertexShader, pixelShader;
    int fogMode, alphaFunc;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& key) const {
      return std::hash<uint64_t>()(key.vertexShader * 0x9e3779b97f4a7c15ull ^ key.pixelShader) ^
             size_t(key.fogMode * 31 + key.alphaFunc);
    }
  };

  static std::unique_ptr<DeviceProgram> Build(const std::string& vertex, const std::string& fragment, const char* name,
                                              const char* samplerPrefix);

  std::unordered_map<FixedFunctionKey, std::unique_ptr<DeviceProgram>, FixedFunctionKeyHash> fixed_;
  std::unordered_map<PairKey, std::unique_ptr<DeviceProgram>, PairKeyHash> shaders_;
};
