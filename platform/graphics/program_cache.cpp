/*
 * Keeps linked GL programs in two maps, one by fixed-function state and one by shader pair with
 * fog mode and alpha function. A miss goes through Build, and the result is stored even when
 * linking failed, so a name of 0 marks a known failure that later lookups answer with null.
 * Returned pointers stay valid until ForgetShader or Clear removes their entry.
 */
#include "program_cache.h"

#include "gl_program.h"

ProgramCache::~ProgramCache() = default;

std::unique_ptr<DeviceProgram> ProgramCache::Build(const std::string& vertex, const std::string& fragment,
                                                   const char* name, const char* samplerPrefix) {
  auto program = std::make_unique<DeviceProgram>();
  program->name = LinkGlProgram(vertex, fragment, name);
  // Locations and sampler units are set up only for a program that linked.
  if (program->name) {
    program->FindLocations();
    BindSamplerUnits(program->name, samplerPrefix);
  }
  return program;
}

DeviceProgram* ProgramCache::FixedFunction(const FixedFunctionKey& key) {
  auto found = fixed_.find(key);
  if (found == fixed_.end())
    found = fixed_
                .emplace(key, Build(FixedFunctionVertexSource(key), FixedFunctionFragmentSource(key),
                                    "fixed-function pipeline", "uStage"))
                .first;
  return found->second->name ? found->second.get() : nullptr;
}

DeviceProgram* ProgramCache::Shaders(const GlVertexShader& vertexShader, const GlPixelShader& pixelShader, int fogMode,
                                     int alphaFunc) {
  PairKey key{vertexShader.Serial(), pixelShader.Serial(), fogMode, alphaFunc};
  auto found = shaders_.find(key);
  if (found == shaders_.end())
    found = shaders_
                .emplace(key, Build(WrapVertexShader(vertexShader.Text()),
                                    WrapPixelShader(pixelShader.Text(), fogMode, alphaFunc), "shader", "s"))
                .first;
  return found->second->name ? found->second.get() : nullptr;
}

// The serial is compared with both halves of the key, so vertex and pixel shaders must not share
// serial numbers.
void ProgramCache::ForgetShader(uint64_t serial) {
  for (auto it = shaders_.begin(); it != shaders_.end();) {
    if (it->first.vertexShader == serial || it->first.pixelShader == serial) {
      if (it->second->name) glDeleteProgram(it->second->name);
      // erase returns the next entry, so the loop must not advance here as well.
      it = shaders_.erase(it);
    } else {
      ++it;
    }
  }
}

void ProgramCache::Clear() {
  for (auto& entry : fixed_)
    if (entry.second->name) glDeleteProgram(entry.second->name);
  for (auto& entry : shaders_)
    if (entry.second->name) glDeleteProgram(entry.second->name);
  fixed_.clear();
  shaders_.clear();
}
