/*
 * Checks the two steps that turn effect text into programs for the device, neither of which needs
 * a device here. ParseEffect reads the text into an EffectSource or fills a SourceError with a
 * line and a message; LayoutEffect then places the parsed parameters on constant registers and the
 * samplers on texture stages. ProgramText joins both results into the GLSL text of one program.
 * Layout therefore runs only on a source that parsed, and the tests for layout errors assert that
 * parsing succeeded first.
 */
#include "effect/effect_parser.h"

#include <gtest/gtest.h>

#include <bit>

#include "effect/effect_layout.h"

namespace effect {
namespace {

// Exactly two lines long, and the error tests rely on it: where this text comes first, they add 2
// to the line they expect. The names VS and PS are relied on as well, as is the count of two
// programs in the limit test.
constexpr const char* kPrograms =
    "vertexshader VS { void main() { gl_Position = vec4(inPosition, 1.0); } }\n"
    "pixelshader PS { void main() { outColor = vec4(1.0); } }\n";

TEST(EffectParser, ReadsDeclarationsValuesAndPassStates) {
  std::string text = std::string("// a comment {\n") +
                     "float a = 0.5;\nfloat3 b = {1, -2.5, 3e1};\nfloat4 c;\nfloat4x4 m;\ntexture t;\n"
                     "sampler S = t; /* block { comment\n */ sampler Z = stage0;\n" +
                     kPrograms +
                     "technique T {\n pass P0 { VertexShader = VS; PixelShader = PS; cullmode = NONE;\n"
                     "  ZWriteEnable = FALSE; SrcBlend = SRCALPHA; FogDensity = 0.04; AlphaRef = 0x10; }\n"
                     " pass P1 { VertexShader = VS; PixelShader = PS; }\n}\n"
                     "technique Empty { }\n";
  EffectSource source;
  SourceError error;
  ASSERT_TRUE(ParseEffect(text, source, error)) << error.line << ": " << error.message;

  ASSERT_EQ(source.parameters.size(), 5u);
  EXPECT_EQ(source.parameters[0].initialValue, std::vector<float>{0.5f});
  EXPECT_EQ(source.parameters[1].initialValue, (std::vector<float>{1, -2.5f, 30}));
  // A parameter without a value gets zeros in the size of its type, here four, so later code can
  // count on a full set of floats.
  EXPECT_EQ(source.parameters[2].initialValue, std::vector<float>(4, 0.0f));
  EXPECT_EQ(source.parameters[3].initialValue.size(), 16u);
  EXPECT_EQ(source.parameters[4].type, ParameterType::Texture);
  ASSERT_EQ(source.samplers.size(), 2u);
  EXPECT_EQ(source.samplers[0].texture, "t");
  // An empty texture name is how a sampler of stage0 is told from one that samples a parameter.
  EXPECT_EQ(source.samplers[1].texture, "");
  EXPECT_EQ(source.samplers[1].line, 8);
  ASSERT_EQ(source.programs.size(), 2u);
  EXPECT_EQ(source.programs[0].bodyLine, 9);
  // The body is the text between the outer braces with its spaces kept. The inner braces of main
  // belong to it, so the parser has to match pairs and not stop at the first closing brace.
  EXPECT_EQ(source.programs[0].body, " void main() { gl_Position = vec4(inPosition, 1.0); } ");

  ASSERT_EQ(source.techniques.size(), 2u);
  const Pass& pass = source.techniques[0].passes[0];
  EXPECT_EQ(pass.vertexProgram, "VS");
  EXPECT_EQ(pass.pixelProgram, "PS");
  // Copied into pairs because these compare with ==, which checks the states, their values and
  // their order in one go.
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
  for (const StateAssignment& s : pass.states) states.emplace_back(s.state, s.value);
  // The shader assignments are not among the states. The lower-case cullmode is recognised,
  // AlphaRef is read as hexadecimal, and FogDensity is stored as the bit pattern of the float,
  // which is how Direct3D passes float states in a DWORD.
  EXPECT_EQ(states, (std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>{
                        {D3DRS_CULLMODE, D3DCULL_NONE},
                        {D3DRS_ZWRITEENABLE, FALSE},
                        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                        {D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.04f)},
                        {D3DRS_ALPHAREF, 0x10},
                    }));
  EXPECT_EQ(source.techniques[0].passes[1].name, "P1");
  // A technique with no passes is accepted.
  EXPECT_TRUE(source.techniques[1].passes.empty());
}

struct BadSource {
  const char* name;
  const char* text;
  // Counted from 1 within text alone, without the programs that the test puts in front.
  int line;
  const char* message;  // a part of the message
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it, the struct would be shown as raw bytes, which here are mostly pointers.
void PrintTo(const BadSource& source, std::ostream* os) {
  *os << source.message;
}

class EffectParserErrors : public testing::TestWithParam<BadSource> {};

TEST_P(EffectParserErrors, NameTheLineAndTheFault) {
  // The programs come first so that a case can refer to VS and PS, or clash with them as
  // ProgramDeclaredTwice does.
  std::string text = std::string(kPrograms) + GetParam().text;
  EffectSource source;
  SourceError error;
  ASSERT_FALSE(ParseEffect(text, source, error));
  EXPECT_EQ(error.line, GetParam().line + 2) << error.message;
  EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

// The lambda at the end makes each case's name part of the test's name, so names must be unique
// and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectParserErrors,
    testing::Values(
        BadSource{"DeclarationOfAnUnknownType", "float2 x;", 1, "expected a declaration, found 'float2'"},
        BadSource{"MissingSemicolon", "float x = 1", 1, "expected ';'"},
        BadSource{"TooFewValues", "float3 x = {1, 2};", 1, "x needs 3 values, the file gives 2"},
        BadSource{"WordForANumber", "float x = {1, two};", 1, "expected a number"},
        BadSource{"NumberWithTwoPoints", "float x = 1.2.3;", 1, "expected a number"},
        BadSource{"TextureWithAValue", "texture t = 1;", 1, "cannot have a value"},
        BadSource{"NameDeclaredTwice", "float x;\nfloat4 x;", 2, "'x' is declared twice"},
        BadSource{"ReservedName", "float vc;", 1, "reserved"},
        BadSource{"ReservedGlPrefix", "float gl_Thing;", 1, "reserved"},
        BadSource{"SamplerOfAFloat", "float x;\nsampler S = x;", 2, "must sample stage0 or a texture parameter"},
        BadSource{"SamplerOfNothing", "sampler S = nothing;", 1, "must sample stage0"},
        BadSource{"ProgramDeclaredTwice", "vertexshader VS { }", 1, "declared twice"},
        BadSource{"UnclosedProgram", "pixelshader Open { void main() {\n", 1, "no closing '}'"},
        BadSource{"NoTechnique", "float x;", 1, "no technique"},
        BadSource{"PixelShaderAsVertexShader", "technique T { pass P { VertexShader = PS; PixelShader = PS; } }", 1,
                  "'PS' is not a vertexshader"},
        BadSource{"PassWithoutPixelShader", "technique T {\n pass P { VertexShader = VS; } }", 2,
                  "names no PixelShader"},
        BadSource{"UnknownRenderState", "technique T { pass P {\n CulMode = NONE; } }", 2,
                  "unknown render state 'CulMode'"},
        BadSource{"UnknownStateValue", "technique T { pass P {\n CullMode = SOLID; } }", 2,
                  "'SOLID' is not a value of"},
        BadSource{"PassDeclaredTwice", "technique T { pass P { } pass P { } }", 1, "declared twice"},
        BadSource{"MisspeltPass", "technique T { pas P { } }", 1, "expected 'pass' or '}'"},
        BadSource{"StateWithoutSemicolon", "technique T { pass P { ZEnable = TRUE }", 1, "expected ';'"},
        BadSource{"UnclosedTechnique", "technique T {", 1, "found the end of the file"}),
    [](const testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

TEST(EffectParser, RefusesMoreDeclarationsThanItsLimits) {
  // `count` copies of a declaration, numbered, each on a line of its own.
  auto repeated = [](int count, const std::string& before, const std::string& after) {
    std::string text;
    // Copy i stands on line i + 1, so the first declaration over a limit of n is expected on line
    // n + 1.
    for (int i = 0; i < count; ++i) text += before + std::to_string(i) + after + "\n";
    return text;
  };
  std::string passes = "technique T {\n" + repeated(65, "pass P", " { VertexShader = VS; PixelShader = PS; }") + "}";
  // The programs need 255 copies and not 257, because VS and PS count too: 2 + 255 = 257, one more
  // than the limit.
  struct Case {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {repeated(129, "texture t", ";"), 129, "more than 128 parameters"},
      {repeated(65, "sampler s_", " = stage0;"), 65, "more than 64 samplers"},
      {repeated(255, "pixelshader P", " { }"), 255, "more than 256 programs"},
      {repeated(257, "technique T", " { }"), 257, "more than 256 techniques"},
      {passes, 66, "more than 64 passes in a technique"},
  };
  for (const Case& c : cases) {
    EffectSource source;
    SourceError error;
    ASSERT_FALSE(ParseEffect(kPrograms + c.text, source, error));
    EXPECT_EQ(error.line, c.line + 2) << error.message;
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(EffectLayout, PlacesParametersOnRegistersAndSamplersOnStages) {
  std::string text =
      "float f = 2; float4x4 m; float3 d; texture a; texture b; texture unused;\n"
      "sampler A1 = a; sampler Z = stage0; sampler A2 = a; sampler B = b;\n" +
      std::string(kPrograms) + "technique T { pass P { VertexShader = VS; PixelShader = PS; } }";
  EffectSource source;
  EffectLayout layout;
  SourceError error;
  ASSERT_TRUE(ParseEffect(text, source, error)) << error.message;
  ASSERT_TRUE(LayoutEffect(source, layout, error)) << error.message;
  // f takes register 0, m takes 1 to 4 and d takes 5, which makes six. Textures use no constant
  // registers.
  EXPECT_EQ(layout.registerCount, 6u);
  EXPECT_EQ(layout.parameters[1].firstRegister, 1u);
  EXPECT_EQ(layout.parameters[2].firstRegister, 5u);
  // Stages are given to textures and not to samplers: A1 and A2 share stage 1 because both sample
  // a, b gets 2, and a texture that no sampler names gets -1. Stage 0 is left to Z.
  EXPECT_EQ(layout.parameters[3].textureStage, 1);
  EXPECT_EQ(layout.parameters[4].textureStage, 2);
  EXPECT_EQ(layout.parameters[5].textureStage, -1);
  EXPECT_EQ(layout.samplerStages, (std::vector<unsigned>{1, 0, 1, 2}));

  std::string vertex = ProgramText(source, layout, source.programs[0]);
  std::string pixel = ProgramText(source, layout, source.programs[1]);
  // The swizzle follows the type, .x for a float and .xyz for a float3, so the program sees a
  // value of the declared size although each takes a whole register.
  EXPECT_NE(vertex.find("#define f vc[0].x\n#define m mat4(vc[1], vc[2], vc[3], vc[4])\n#define d vc[5].xyz\n"),
            std::string::npos)
      << vertex;
  EXPECT_EQ(vertex.find("#define A1"), std::string::npos) << "the vertex stage has no samplers";
  EXPECT_NE(pixel.find("#define m mat4(pc[1], pc[2], pc[3], pc[4])\n"), std::string::npos) << pixel;
  EXPECT_NE(pixel.find("#define A1 s1\n#define Z s0\n#define A2 s1\n#define B s2\n"), std::string::npos) << pixel;
  EXPECT_NE(pixel.find("#line 4\n void main() { outColor"), std::string::npos) << pixel;
  // Names that were defined are undefined again at the end. The textures a, b and unused are
  // absent, since programs reach them through samplers.
  EXPECT_TRUE(pixel.ends_with("#undef f\n#undef m\n#undef d\n#undef A1\n#undef Z\n#undef A2\n#undef B\n")) << pixel;
}

TEST(EffectLayout, RefusesWhatTheDeviceCannotHold) {
  std::string matrices, textures;
  // Eight matrices of four registers fill all 32, so one more float is too many. Eight textures
  // are one too many as well, because stage 0 is kept back and stages 1 to 7 hold seven.
  for (int i = 0; i < 8; ++i) {
    std::string n = std::to_string(i);
    matrices += "float4x4 m" + n + ";\n";
    textures += "texture t" + n + "; sampler S" + n + " = t" + n + ";\n";
  }
  struct Case {
    std::string declarations;
    int line;
    const char* message;
  } cases[] = {{matrices + "float oneTooMany;\n", 9, "more than the 32 constant registers"},
               {textures, 8, "more texture parameters are sampled than the device has stages"}};
  for (const Case& c : cases) {
    EffectSource source;
    EffectLayout layout;
    SourceError error;
    // Parsing must succeed, because these limits are the layout's and not the parser's. The empty
    // technique is there because a source without one is refused.
    ASSERT_TRUE(ParseEffect(c.declarations + kPrograms + "technique T { }", source, error)) << error.message;
    ASSERT_FALSE(LayoutEffect(source, layout, error));
    // No 2 is added here, as the declarations stand before the programs.
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace effect
