/*
 * Finds a program by its key and, on a miss, links it, wraps it through Adopt and stores it.
 * Failures are stored too, with name 0, which the lookups turn into null without another attempt.
 * ForgetShader and Clear delete the GL names before they drop the entries.
 */
#include "program_cache.h"

#include <platform/report.h>

#include "gl/gl_program.h"
#include "gl/gl_objects.h"

namespace {

void DeleteProgram(GLuint name) {
  // A failed build has no GL object, so it must not be counted as a deletion.
  if (!name) return;
  glDeleteProgram(name);
  GlObjectsDeleted(GlObject::kProgram);
}

}  // namespace

ProgramCache::~ProgramCache() = default;

std::unique_ptr<DeviceProgram> ProgramCache::Adopt(GLuint name, const char* samplerPrefix) {
  auto program = std::make_unique<DeviceProgram>();
  program->name = name;
  if (program->name) {
    program->FindLocations();
    BindSamplerUnits(program->name, samplerPrefix);
  }
  return program;
}

DeviceProgram* ProgramCache::FixedFunction(const FixedFunctionKey& key) {
  auto found = fixed_.find(key);
  if (found == fixed_.end()) {
    const char* name = "fixed-function pipeline";
    GLuint program = LinkGlProgram(FixedFunctionVertexSource(key), FixedFunctionFragmentSource(key), name);
    // The map holds pointers, so a DeviceProgram stays at its address when the map grows; callers
    // may keep it until its entry is dropped.
    found = fixed_.emplace(key, Adopt(program, "uStage")).first;
    found->second->label = DescribeFixedFunction(key);
    found->second->taps = FixedFunctionTaps(key);
  }
  return found->second->name ? found->second.get() : nullptr;
}

DeviceProgram* ProgramCache::Shaders(GlVertexShader& vertexShader, GlPixelShader& pixelShader, ShaderVariant variant) {
  // Keyed by serial and not by address, since a new shader can be allocated where a released one
  // was.
  PairKey key{vertexShader.Serial(), pixelShader.Serial(), variant};
  auto found = shaders_.find(key);
  if (found == shaders_.end()) {
    // Both plain stages compiled when their shaders were made; only another variant of
    // the pixel stage can fail to compile here.
    std::string log;
    GLuint vertex = vertexShader.Object({}, log);
    GLuint fragment = pixelShader.Object(variant, log);
    GLuint program = 0;
    if (fragment)
      program = LinkGlShaders(vertex, fragment, "shader");
    else
      Report("shader", "pixel program does not compile: " + FirstLogLine(log));
    found = shaders_.emplace(key, Adopt(program, "s")).first;
    found->second->label = "shaders " + std::to_string(key.vertexShader) + " and " + std::to_string(key.pixelShader);
    found->second->taps = pixelShader.TextureCalls();
  }
  return found->second->name ? found->second.get() : nullptr;
}

void ProgramCache::ForgetShader(uint64_t serial) {
  for (auto it = shaders_.begin(); it != shaders_.end();) {
    if (it->first.vertexShader == serial || it->first.pixelShader == serial) {
      DeleteProgram(it->second->name);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = shaders_.erase(it);
    } else {
      ++it;
    }
  }
}

void ProgramCache::Clear() {
  for (auto& entry : fixed_) DeleteProgram(entry.second->name);
  for (auto& entry : shaders_) DeleteProgram(entry.second->name);
  fixed_.clear();
  shaders_.clear();
}
