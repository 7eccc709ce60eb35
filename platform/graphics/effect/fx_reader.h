// fx_reader.h — reads an HLSL effect file (the fx_2_0 format) into what the effect builds.
//
// Use: ReadFx(expanded, source, error) on the preprocessed text (hlsl_compiler.h) fills
// `source` with the file's parameters (every global but static and const ones, with
// semantics, annotations, register bindings and initial values), samplers and their
// sampler_state blocks, techniques and passes with their states and `compile` lines, and
// `source.code`: the text with everything glslang does not read blanked out (techniques,
// texture and string globals, sampler_state blocks, annotations, semantics and initial
// values of globals), bool and int globals declared float (the device's registers hold
// floats, as Direct3D 9's float constants do), and an entry point for every `compile`
// that passes literal arguments. Blanking keeps every line where it was, so glslang's
// messages name the file's lines. technique10 and technique11 blocks are skipped.
// It compiles nothing and touches no device, so any bytes may be given to it.
#pragma once

#include <d3d9.h>

#include <string>
#include <string_view>
#include <vector>

#include "effect_parser.h"
#include "effect_render_states.h"

namespace effect {

enum class FxClass { Scalar, Vector, Matrix, Object, Struct };
enum class FxBase { Bool, Int, Float, Texture, Sampler, String, Struct };

struct FxAnnotation {
  std::string name;
  FxBase base = FxBase::Float;
  std::vector<float> values;  // numbers and booleans
  std::string text;           // strings
};

struct FxParameter {
  std::string name;
  std::string semantic;  // upper case as written; empty when none
  FxBase base = FxBase::Float;
  FxClass typeClass = FxClass::Scalar;
  unsigned rows = 1, columns = 1;
  unsigned elements = 0;  // 0: not an array
  std::vector<float> initialValue;
  std::string text;  // a string's value
  std::vector<FxAnnotation> annotations;
  int line = 0;
};

struct FxSamplerState {
  D3DSAMPLERSTATETYPE state;
  DWORD value;
};

// A sampler global: bound to a device stage by register(sN), or given one by the effect.
struct FxSampler {
  std::string name;
  int registerIndex = -1;
  std::string texture;  // the texture parameter its sampler_state names; empty when none
  std::vector<FxSamplerState> states;
  int line = 0;
};

struct FxShaderCall {
  std::string function;    // empty: none (NULL, or not assigned)
  std::string entryPoint;  // the function, or the generated one that passes the literals
  int line = 0;
};

struct FxStateAssignment {
  PassState state;
  DWORD index;  // the sampler or texture stage; 0 for render states
  DWORD value;
};

struct FxTextureBinding {
  DWORD stage;
  std::string parameter;
};

struct FxPass {
  std::string name;
  std::vector<FxAnnotation> annotations;
  FxShaderCall vertexShader, pixelShader;
  std::vector<FxStateAssignment> states;  // in the order of the file
  std::vector<FxTextureBinding> textures;
  int line = 0;
};

struct FxTechnique {
  std::string name;
  std::vector<FxAnnotation> annotations;
  std::vector<FxPass> passes;
  int line = 0;
};

struct FxSource {
  std::vector<FxParameter> parameters;
  std::vector<FxSampler> samplers;
  std::vector<FxTechnique> techniques;
  std::string code;
};

// Whether the text is HLSL rather than the older format of effect_parser.h, whose files
// declare their programs with `vertexshader NAME {` and `pixelshader NAME {`.
bool LooksLikeHlsl(std::string_view text);

bool ReadFx(std::string_view expanded, FxSource& source, SourceError& error);

}  // namespace effect
