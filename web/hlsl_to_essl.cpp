// hlsl_to_essl: compiles one Direct3D 9 style HLSL shader (tex2D on a sampler2D, POSITION and
// COLOR semantics) through glslang's HLSL front end to SPIR-V, then through SPIRV-Cross's C
// API to GLSL ES 3.00, and prints the GLSL. It is built only by the browser build, from the
// same WebAssembly libraries and flags as the page, and run under node by the browser
// build's tests, so a library that is missing a part, or whose errors abort instead of
// returning, shows here before it shows in the page.
//
// Use: node hlsl_to_essl.js vs|ps ENTRY FILE
// Prints the GLSL and exits 0; on failure prints the compilers' messages, which name FILE,
// and exits 1 (2 for bad arguments).
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::optional<std::vector<unsigned>> HlslToSpirv(EShLanguage stage, const std::string& entry, const std::string& file,
                                                 const std::string& text) {
  glslang::TShader shader(stage);
  const char* source = text.c_str();
  const char* name = file.c_str();
  shader.setStringsWithLengthsAndNames(&source, nullptr, &name, 1);
  shader.setEntryPoint(entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
  const auto messages =
      static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    std::cerr << shader.getInfoLog();  // its lines name the file and line
    return std::nullopt;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages)) {
    std::cerr << program.getInfoLog();
    return std::nullopt;
  }
  std::vector<unsigned> spirv;
  glslang::GlslangToSpv(*program.getIntermediate(stage), spirv);
  return spirv;
}

std::optional<std::string> SpirvToEssl(const std::string& file, const std::vector<unsigned>& spirv) {
  spvc_context context = nullptr;
  if (spvc_context_create(&context) != SPVC_SUCCESS) return std::nullopt;
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  spvc_compiler_options options = nullptr;
  const char* glsl = nullptr;
  std::optional<std::string> result;
  if (spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) == SPVC_SUCCESS &&
      spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) ==
          SPVC_SUCCESS &&
      spvc_compiler_create_compiler_options(compiler, &options) == SPVC_SUCCESS &&
      spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 300) == SPVC_SUCCESS &&
      spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_TRUE) == SPVC_SUCCESS &&
      spvc_compiler_install_compiler_options(compiler, options) == SPVC_SUCCESS &&
      spvc_compiler_compile(compiler, &glsl) == SPVC_SUCCESS) {
    result = glsl;
  } else {
    std::cerr << file << ": SPIRV-Cross: " << spvc_context_get_last_error_string(context) << "\n";
  }
  spvc_context_destroy(context);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string stage_name = argc == 4 ? argv[1] : "";
  if (stage_name != "vs" && stage_name != "ps") {
    std::cerr << "use: hlsl_to_essl vs|ps ENTRY FILE\n";
    return 2;
  }
  const EShLanguage stage = stage_name == "vs" ? EShLangVertex : EShLangFragment;
  const std::string entry = argv[2];
  const std::string file = argv[3];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << file << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  glslang::InitializeProcess();
  std::optional<std::string> glsl;
  if (const auto spirv = HlslToSpirv(stage, entry, file, text.str())) glsl = SpirvToEssl(file, *spirv);
  glslang::FinalizeProcess();
  if (!glsl) return 1;
  std::cout << *glsl;
  return 0;
}
