/*
 * Translates the HLSL of an effect into GLSL that fits the device's own declarations.
 * PreprocessHlsl expands macros and includes; CompileHlsl gives glslang neither, so its code must
 * come already expanded. glslang parses and links one entry point into SPIR-V, and a Translation,
 * made for that one program, has SPIRV-Cross write it as GLSL. Before the GLSL is written, the
 * Translation renames constants, samplers, inputs and outputs; afterwards it drops the
 * declarations the device makes itself and puts its macros in front. Failures return false with
 * messages that name the source file.
 */
#include "hlsl_compiler.h"

// glslang declares its HLSL switches only for builds that say they have the HLSL front end.
#define ENABLE_HLSL 1
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>

namespace effect {
namespace {

// Shader model 2 and 3 programs, with tex2D, sampler2D and the COLOR and POSITION semantics.
constexpr EShMessages kHlslMessages = EShMessages(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules);
constexpr int kHlslVersion = 100;

// glslang must be initialised before a shader is used. PreprocessHlsl and CompileHlsl both call
// this first, so either may run first, and call_once lets them do so from several threads.
void StartGlslang() {
  static std::once_flag started;
  std::call_once(started, [] { glslang::InitializeProcess(); });
}

// Preprocessing and compiling share these settings. Auto-mapping numbers whatever the HLSL leaves
// without a location or binding; Translation finds things by name and semantic, so it does not
// depend on those numbers.
void Configure(glslang::TShader& shader, EShLanguage stage) {
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, kHlslVersion);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  shader.setEnvTargetHlslFunctionality1();  // keeps the semantics of inputs and outputs
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
}

// glslang's "ERROR: Test.fx:12: 'x' : message" lines as "Test.fx(12): 'x' : message"
// (the file an #include brought in names its own lines); its summary lines ("2 compilation
// errors") and the parser's repeat of the position are left out.
std::string CompilerErrors(const std::string& log, const std::string& fileName) {
  // The first group is greedy, so a colon inside a path stays in the path: "ERROR: C:/a.fx:12: 'x'
  // : bad" splits into C:/a.fx, 12 and the message.
  static const std::regex kLocated("^ERROR: (.*):([0-9]+): (.*?) *$"), kUnlocated("^ERROR: (.*?) *$");
  std::istringstream lines(log);
  std::string line, errors;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (line.find("compilation errors") != std::string::npos) continue;
    if (std::regex_match(line, match, kLocated)) {
      // A position may name its source by the string's number instead of a file. String 0 is the
      // text passed in, so "0:12:" becomes fileName(12).
      std::string source = match[1].str() == "0" ? fileName : match[1].str();
      errors += source + "(" + match[2].str() + "): " + match[3].str() + "\n";
    } else if (std::regex_match(line, match, kUnlocated)) {
      errors += fileName + ": " + match[1].str() + "\n";
    }
  }
  if (errors.empty()) errors = fileName + ": the HLSL compiler gave up without saying why\n";
  // Every line added above ends in a newline, and so does the fallback, so there is always exactly
  // one to drop here.
  errors.pop_back();
  return errors;
}

// Lends the caller's IncludeReader to glslang. It keeps a reference, so the reader must outlive
// the adapter. Each text read lives in a heap string owned through the result's userData until
// releaseInclude.
class IncludeAdapter final : public glslang::TShader::Includer {
 public:
  IncludeAdapter(const IncludeReader& reader, std::string fileName) : reader_(reader), fileName_(std::move(fileName)) {}

  IncludeResult* includeLocal(const char* name, const char* includer, size_t) override { return Read(name, includer); }
  IncludeResult* includeSystem(const char* name, const char* includer, size_t) override { return Read(name, includer); }
  // Undoes Read: the text is deleted as the std::string it was made as, then the result. A null
  // result is accepted, since Read gives null for an include it could not get.
  void releaseInclude(IncludeResult* result) override {
    delete static_cast<std::string*>(result ? result->userData : nullptr);
    delete result;
  }

 private:
  IncludeResult* Read(const char* name, const char* includer) {
    auto text = std::make_unique<std::string>();
    // The reader is told an empty includer when the request comes from the effect file itself, and
    // the including file's name when it comes from a nested include.
    std::string from = includer && fileName_ != includer ? includer : "";
    if (!reader_ || !reader_(name, from, *text)) return nullptr;
    // The pointer and size are taken before the constructor call because arguments may be
    // evaluated in any order: release() could empty `text` before text->data() ran. The string
    // object itself does not move, so the pointer stays good.
    const char* data = text->data();
    size_t size = text->size();
    return new IncludeResult(name, data, size, text.release());
  }

  const IncludeReader& reader_;
  std::string fileName_;
};

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "TEXCOORD" is "TEXCOORD0"; Direct3D 10's names are Direct3D 9's.
std::string Semantic(const char* text) {
  std::string semantic = Upper(text ? text : "");
  if (semantic == "SV_POSITION") semantic = "POSITION";
  // The target's index is kept: SV_Target1 becomes COLOR1, while SV_Target becomes COLOR and then
  // COLOR0 below. An absent semantic stays empty and gets no digit.
  if (semantic.compare(0, 9, "SV_TARGET") == 0) semantic = "COLOR" + semantic.substr(9);
  if (!semantic.empty() && !std::isdigit(static_cast<unsigned char>(semantic.back()))) semantic += "0";
  return semantic;
}

// The device's vertex inputs (docs/effects.md): components an input lacks are 0, and w is 1.
bool VertexInput(const std::string& semantic, unsigned width, std::string& expression) {
  struct Input {
    const char* semantic;
    const char* name;
    unsigned width;
  };
  static const Input kInputs[] = {{"POSITION0", "inPosition", 3},
                                  {"NORMAL0", "inNormal", 3},
                                  {"TEXCOORD0", "inTexCoord", 2},
                                  {"COLOR0", "inColor", 4}};
  for (const Input& input : kInputs) {
    if (semantic != input.semantic) continue;
    std::string name = input.name;
    // Indexed by width, and read only when the input is narrower than the attribute, so only
    // entries 1 to 3 are used.
    static const char* kSwizzles[] = {"", ".x", ".xy", ".xyz", ""};
    if (width <= input.width)
      expression = width == input.width ? name : name + kSwizzles[width];
    else if (width == 4)
      expression = input.width == 3 ? "vec4(" + name + ", 1.0)" : "vec4(" + name + ", 0.0, 1.0)";
    else
      expression = "vec3(" + name + ", 0.0)";
    return true;
  }
  return false;
}

// One SPIRV-Cross translation; the context owns everything it makes.
class Translation {
 public:
  Translation() { spvc_context_create(&context_); }
  ~Translation() { spvc_context_destroy(context_); }
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  bool Run(const std::vector<unsigned>& spirv, const HlslCompileRequest& request, HlslProgram& program,
           std::string& errors) {
    // Set before the first Check, which writes its message through this pointer.
    errors_ = &errors;
    fileName_ = request.fileName;
    spvc_parsed_ir ir = nullptr;
    // The compiler takes ownership of the parsed module, so `ir` is not touched again.
    if (!Check(spvc_context_parse_spirv(context_, spirv.data(), spirv.size(), &ir)) ||
        !Check(spvc_context_create_compiler(context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                            &compiler_)))
      return false;
    spvc_compiler_options options = nullptr;
    if (!Check(spvc_compiler_create_compiler_options(compiler_, &options))) return false;
#ifdef __EMSCRIPTEN__
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 300);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_FLOAT_PRECISION_HIGHP, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_INT_PRECISION_HIGHP, SPVC_TRUE);
#else
    // The version decides the syntax SPIRV-Cross writes, although its #version line is removed
    // later. It has to agree with the context the text is compiled in: 3.3 core here, ES 3.00 in
    // the browser branch.
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
#endif
    // The device puts its own declarations first, so the text may ask for no extension.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    if (!Check(spvc_compiler_install_compiler_options(compiler_, options))) return false;
    if (!Check(spvc_compiler_create_shader_resources(compiler_, &resources_))) return false;
    const bool vertex = request.stage == HlslStage::Vertex;
    // All renaming must come before spvc_compiler_compile, which writes the names into the text.
    // These calls also fill defines_ and declaredByDevice_, which the last step reads.
    if (!MapConstants(vertex ? "vc" : "pc", program) || !MapSamplers(request) || !MapInputs(vertex) ||
        !MapOutputs(vertex))
      return false;
    const char* glsl = nullptr;
    if (!Check(spvc_compiler_compile(compiler_, &glsl))) return false;
    // The GLSL text belongs to the context and dies with it, so it is copied out here. The macros
    // go first because the preprocessor replaces only what follows a #define.
    program.glsl = defines_ + WithoutDeclarations(glsl);
    return true;
  }

 private:
  bool Check(spvc_result result) {
    if (result == SPVC_SUCCESS) return true;
    *errors_ = fileName_ + ": " + spvc_context_get_last_error_string(context_);
    return false;
  }

  // Reports a refusal of this class's own, in the same form as Check. It always returns false so
  // that a caller can return it directly.
  bool Fail(const std::string& message) {
    *errors_ = fileName_ + ": " + message;
    return false;
  }

  struct Resource {
    spvc_variable_id id;
    spvc_type_id type;
    std::string name;
  };

  // Copies the names, so messages and lookups still see the HLSL name after a variable is renamed.
  // MapConstants reads the raw list instead because it needs base_type_id, which this copy leaves
  // out.
  std::vector<Resource> Resources(spvc_resource_type type) {
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources_, type, &list, &count);
    std::vector<Resource> found;
    for (size_t i = 0; i < count; ++i) found.push_back({list[i].id, list[i].type_id, list[i].name});
    return found;
  }

  // For names the device declares or a macro replaces: recording the name makes
  // WithoutDeclarations drop its declaration. Varyings call spvc_compiler_set_name directly, since
  // their declarations must stay in the text.
  void Rename(spvc_variable_id id, const std::string& name) {
    spvc_compiler_set_name(compiler_, id, name.c_str());
    declaredByDevice_.push_back(name);
  }

  // The globals are one block; the device's constant registers hold it, one vec4 a register.
  bool MapConstants(const char* bank, HlslProgram& program) {
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;
    spvc_resources_get_resource_list_for_type(resources_, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t b = 0; b < count; ++b) {
      spvc_type block = spvc_compiler_get_type_handle(compiler_, list[b].base_type_id);
      size_t size = 0;
      spvc_compiler_get_declared_struct_size(compiler_, block, &size);
      for (unsigned m = 0; m < spvc_type_get_num_member_types(block); ++m) {
        HlslConstant constant;
        constant.name = spvc_compiler_get_member_name(compiler_, list[b].base_type_id, m);
        // The offset is in bytes from the start of the block: a member at 64 begins in register 64
        // / 16 = 4.
        spvc_compiler_type_struct_member_offset(compiler_, block, m, &constant.offset);
        // HLSL's column_major is SPIR-V's RowMajor: glslang swaps rows and columns.
        constant.columnMajor =
            spvc_compiler_has_member_decoration(compiler_, list[b].base_type_id, m, SpvDecorationRowMajor);
        program.constants.push_back(constant);
      }
      // Rounds bytes up to whole 16-byte registers: 64 bytes take 4, and 68 take (68 + 15) / 16 =
      // 5.
      program.registerCount = static_cast<unsigned>((size + 15) / 16);
      // Flattening turns member access into indexing of one vec4 array, which is what lets the
      // device's register array stand in for the block.
      if (!Check(spvc_compiler_flatten_buffer_block(compiler_, list[b].id))) return false;
      Rename(list[b].id, bank);
      spvc_compiler_set_name(compiler_, list[b].base_type_id, bank);  // a flattened block takes its type's name
    }
    return true;
  }

  bool MapSamplers(const HlslCompileRequest& request) {
    for (const auto& [id, type, name] : Resources(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE)) {
      const std::pair<std::string, unsigned>* binding = nullptr;
      // The search does not stop at a match, so if a name is listed twice the later stage wins. A
      // sampler on stage 3 is renamed s3.
      for (const auto& known : request.samplerStages)
        if (known.first == name) binding = &known;
      if (!binding) return Fail("the sampler " + name + " samples no texture stage");
      Rename(id, std::string(1, 's').append(std::to_string(binding->second)));  // GCC 12 warns falsely about "s" + ...
    }
    return true;
  }

  unsigned Width(spvc_type_id type) {
    return spvc_type_get_vector_size(spvc_compiler_get_type_handle(compiler_, type));
  }

  // The semantics survive into SPIR-V only because Configure turns on the HLSL functionality
  // extension; without it no input or output could be matched.
  const char* SemanticOf(spvc_variable_id id) {
    return spvc_compiler_get_decoration_string(compiler_, id, SpvDecorationUserSemantic);
  }

  // Vertex inputs become the device's attributes; anything passed between the stages is
  // named after its semantic, which is how the two programs find each other's values.
  bool MapInputs(bool vertex) {
    for (const auto& [id, type, name] : Resources(SPVC_RESOURCE_TYPE_STAGE_INPUT)) {
      std::string semantic = Semantic(SemanticOf(id));
      if (!vertex) {
        // GLSL links varyings by name, so a vertex output TEXCOORD and a pixel input TEXCOORD0
        // meet as qbVarying_TEXCOORD0.
        spvc_compiler_set_name(compiler_, id, ("qbVarying_" + semantic).c_str());
        continue;
      }
      std::string expression;
      if (!VertexInput(semantic, Width(type), expression))
        return Fail("the vertex input " + name + " : " + semantic +
                    " is none the device feeds (POSITION, NORMAL, TEXCOORD0, COLOR0)");
      const std::string input = "qbInput_" + semantic;
      Rename(id, input);
      // A macro is used because the replacement can be an expression, not just a name. The input's
      // declaration has to be dropped, or the macro would expand inside it and break the syntax.
      defines_ += "#define " + input + " " + expression + "\n";
    }
    return true;
  }

  bool MapOutputs(bool vertex) {
    for (const auto& [id, type, name] : Resources(SPVC_RESOURCE_TYPE_STAGE_OUTPUT)) {
      std::string semantic = Semantic(SemanticOf(id));
      // The clip position goes through a macro too, which puts gl_Position in the text without
      // giving a variable a reserved gl_ name.
      if (vertex && semantic == "POSITION0") {
        Rename(id, "qbPosition");
        defines_ += "#define qbPosition gl_Position\n";
      } else if (vertex) {
        spvc_compiler_set_name(compiler_, id, ("qbVarying_" + semantic).c_str());
      } else if (semantic == "COLOR0") {
        Rename(id, "outColor");
      } else {
        return Fail("the pixel output " + name + " : " + semantic + " is none the device takes (COLOR0)");
      }
    }
    return true;
  }

  // SPIRV-Cross declares everything the program uses; what the device declares itself
  // (registers, samplers, attributes, the colour output) and the version line go.
  std::string WithoutDeclarations(const std::string& glsl) const {
    std::istringstream lines(glsl);
    std::string line, kept;
    while (std::getline(lines, line)) {
      // #version may appear only once and ahead of everything else, and the program's own prologue
      // supplies it.
      if (line.compare(0, 8, "#version") == 0 || DeclaresDeviceName(line)) continue;
      kept += line + "\n";
    }
    return kept;
  }

  // A global declaration ("uniform vec4 vc[3];", "layout(location = 0) in vec4 x;") of a
  // name the device declares.
  bool DeclaresDeviceName(const std::string& line) const {
    // Anchored at the line's start, so indented statements in function bodies do not match;
    // barring parentheses and = also keeps out functions and initialised globals.
    static const std::regex kDeclaration("^(layout\\([^)]*\\) )?(uniform|in|out) [^()=]*;$");
    if (!std::regex_match(line, kDeclaration)) return false;
    for (const std::string& name : declaredByDevice_) {
      size_t at = line.rfind(" " + name);
      if (at == std::string::npos) continue;
      // The next character must end the name: for s1, "uniform sampler2D s10;" has 0 there and is
      // kept, while "uniform vec4 vc[3];" matches vc.
      char after = line[at + 1 + name.size()];
      if (after == ';' || after == '[') return true;
    }
    return false;
  }

  spvc_context context_ = nullptr;
  spvc_compiler compiler_ = nullptr;
  spvc_resources resources_ = nullptr;
  // Borrowed from the caller of Run, and used only while Run is working.
  std::string* errors_ = nullptr;
  std::string fileName_;
  std::string defines_;
  std::vector<std::string> declaredByDevice_;
};

}  // namespace

bool PreprocessHlsl(std::string_view text, const std::string& fileName, const std::vector<Macro>& macros,
                    const IncludeReader& include, std::string& expanded, std::string& errors) {
  StartGlslang();
  glslang::TShader shader(EShLangFragment);
  const char* strings[] = {text.data()};
  // Explicit lengths are needed because a string_view need not end in a null character.
  const int lengths[] = {static_cast<int>(text.size())};
  const char* names[] = {fileName.c_str()};
  shader.setStringsWithLengthsAndNames(strings, lengths, names, 1);
  // glslang keeps the pointer and does not copy the preamble, so this string must live until
  // preprocess returns. It is a separate string ahead of the text, so line numbers in messages do
  // not shift.
  std::string preamble;
  for (const Macro& macro : macros) preamble += "#define " + macro.name + " " + macro.value + "\n";
  shader.setPreamble(preamble.c_str());
  Configure(shader, EShLangFragment);
  IncludeAdapter includer(include, fileName);
  if (!shader.preprocess(GetDefaultResources(), kHlslVersion, ENoProfile, false, false, kHlslMessages, &expanded,
                         includer)) {
    errors = CompilerErrors(shader.getInfoLog(), fileName);
    return false;
  }
  return true;
}

bool CompileHlsl(const HlslCompileRequest& request, HlslProgram& program, std::string& errors) {
  StartGlslang();
  const EShLanguage stage = request.stage == HlslStage::Vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  const char* strings[] = {request.code.data()};
  const int lengths[] = {static_cast<int>(request.code.size())};
  const char* names[] = {request.fileName.c_str()};
  shader.setStringsWithLengthsAndNames(strings, lengths, names, 1);
  // The text may hold many functions; this one becomes the stage's program, and SPIRV-Cross writes
  // it as main whatever its HLSL name.
  shader.setEntryPoint(request.entryPoint.c_str());
  Configure(shader, stage);
  if (!shader.parse(GetDefaultResources(), kHlslVersion, false, kHlslMessages)) {
    errors = CompilerErrors(shader.getInfoLog(), request.fileName);
    return false;
  }
  // Declared after the shader so that it is destroyed first: glslang requires a linked program to
  // go before the shaders in it.
  glslang::TProgram linked;
  linked.addShader(&shader);
  // Even a single stage is linked, because the program hands out its intermediate tree only after
  // link.
  if (!linked.link(kHlslMessages)) {
    errors = CompilerErrors(linked.getInfoLog(), request.fileName);
    return false;
  }
  std::vector<unsigned> spirv;
  glslang::GlslangToSpv(*linked.getIntermediate(stage), spirv);
  // MapConstants appends to program.constants, so results of an earlier compile must be cleared. A
  // parse or link failure leaves `program` untouched; a failed translation can leave it partly
  // filled.
  program = {};
  return Translation().Run(spirv, request, program, errors);
}

}  // namespace effect
