// hlsl_compiler.h — turns the HLSL of an effect into programs the device compiles.
//
// Use: PreprocessHlsl expands #define, #if, #include (through the caller's reader) and the
// caller's macros; CompileHlsl compiles one entry point of the expanded code for one stage
// and gives the GLSL body CreateVertexShader / CreatePixelShader take (docs/effects.md:
// what the device puts around a program) with where each global of the code lives among
// the stage's constant registers. Errors come back as lines `file(line): message`.
//
// This is the only file that sees the compilers (glslang's HLSL front end, in its
// Direct3D 9 mode, to SPIR-V; SPIRV-Cross from SPIR-V to GLSL). It knows nothing of
// techniques, passes or sampler states: the effect reader takes those out first.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace effect {

// Reads the file an #include names, relative to `includer` (empty for the effect file
// itself); false when there is none.
using IncludeReader = std::function<bool(const std::string& name, const std::string& includer, std::string& text)>;

struct Macro {
  std::string name;
  std::string value;
};

bool PreprocessHlsl(std::string_view text, const std::string& fileName, const std::vector<Macro>& macros,
                    const IncludeReader& include, std::string& expanded, std::string& errors);

enum class HlslStage { Vertex, Pixel };

struct HlslCompileRequest {
  std::string_view code;  // preprocessed HLSL without the effect's own constructs
  std::string fileName;   // names the errors
  std::string entryPoint;
  HlslStage stage = HlslStage::Vertex;
  // The texture stage each sampler of the code samples, by the sampler's name.
  std::vector<std::pair<std::string, unsigned>> samplerStages;
};

// A global of the code as the stage's constant registers hold it: four floats a register,
// `offset` in bytes from register 0. A matrix of `columnMajor` packing keeps one column a
// register, otherwise one row a register.
struct HlslConstant {
  std::string name;
  unsigned offset = 0;
  bool columnMajor = false;
};

struct HlslProgram {
  std::string glsl;
  std::vector<HlslConstant> constants;
  unsigned registerCount = 0;
};

bool CompileHlsl(const HlslCompileRequest& request, HlslProgram& program, std::string& errors);

}  // namespace effect
