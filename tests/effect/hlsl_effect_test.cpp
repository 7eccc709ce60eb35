// HLSL effect files drawn on the real GL device, each checked by the pixels it leaves, and
// the files creation refuses, each with one line naming the file and the line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "effect_file.h"
#include "gl_test_context.h"

namespace {

// Every context here is made at this size, and Probe works out its indices from it. A full
// read-back is 32 * 16 = 512 pixels.
constexpr unsigned kWidth = 32, kHeight = 16;
// Opaque black in ARGB order. The alpha of FF matters, because Probe reports a failed read as
// zero, which must differ from a cleared pixel.
constexpr uint32_t kClear = 0xFF000000;

// One vertex as DrawPrimitiveUP reads it: nine 4-byte fields, 36 bytes. The fields must stay in
// the order position, normal, diffuse, texture coordinate, which is the order kFvf prescribes.
// Adding or moving a field means changing kFvf with it.
struct Vertex {
  float x, y, z, nx, ny, nz;
  uint32_t color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Opaque green. It is an input and also an expected result: the fixed-function case selects
// DIFFUSE for colour and alpha with lighting off, so this exact value must reach the pixel.
constexpr uint32_t kVertexColor = 0xFF00FF00;

// The left half of the view, as two triangles.
constexpr Vertex kLeftHalf[6] = {
    {-1, -1, 0.5f, 0, 0, -1, kVertexColor, 0, 1}, {-1, 1, 0.5f, 0, 0, -1, kVertexColor, 0, 0},
    {0, -1, 0.5f, 0, 0, -1, kVertexColor, 1, 1},  {0, -1, 0.5f, 0, 0, -1, kVertexColor, 1, 1},
    {-1, 1, 0.5f, 0, 0, -1, kVertexColor, 0, 0},  {0, 1, 0.5f, 0, 0, -1, kVertexColor, 1, 0}};

// Every case's vertex program: the quad through g_mWVP (identity unless a case sets it).
constexpr const char* kCommon = R"(
float4x4 g_mWVP : WORLDVIEWPROJECTION = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
struct VsOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VsOut VS(float3 position : POSITION, float2 uv : TEXCOORD0) {
  VsOut o;
  o.position = mul(float4(position, 1), g_mWVP);
  o.uv = uv;
  return o;
}
)";

// Declared ahead because the two types need each other: PixelCase holds a function taking the
// fixture, and the fixture is parameterised on PixelCase.
class HlslEffectPixels;

// One row of the pixel table. The name becomes both the test's name and its .fx file's name, so it
// must be unique and made of letters, digits or underscores. A null function in `before` means the
// effect is drawn with its own defaults. Colours are ARGB.
struct PixelCase {
  const char* name;
  std::string effect;                             // after kCommon
  std::function<void(HlslEffectPixels&)> before;  // after creation, before drawing
  uint32_t left, right;                           // the pixels expected on and beside the quad
};

// Builds one effect per case on a fresh device, draws it and reads two pixels back. The members
// are public because the functions in the case table reach into them to set parameters and
// textures before Draw runs.
class HlslEffectPixels : public testing::TestWithParam<PixelCase> {
 public:
  void SetUp() override {
    device_ = context_.Device();
    ASSERT_NE(device_, nullptr) << context_.Error();
    // kCommon comes first, so a case's source can use VS and g_mWVP without declaring them.
    const std::wstring path = WriteEffectFile(std::string(GetParam().name) + ".fx", kCommon + GetParam().effect);
    LPD3DXBUFFER errors = nullptr;
    HRESULT hr = D3DXCreateEffectFromFileW(device_, path.c_str(), nullptr, nullptr, 0, nullptr, &effect_, &errors);
    // The buffer may be null, so the text is copied out before the release and is still there for
    // the assertion to print.
    std::string message = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors) errors->Release();
    ASSERT_EQ(hr, D3D_OK) << message;
  }
  // Runs even when SetUp stopped at a failed assertion, hence the null check. The effect and
  // textures go here, while context_ and its device still exist; the context is destroyed later,
  // with the fixture.
  void TearDown() override {
    if (effect_) effect_->Release();
    for (IDirect3DTexture9* texture : textures_) texture->Release();
  }

  // A texture of 2×1 texels, left and right.
  IDirect3DTexture9* Texture(uint32_t left, uint32_t right) {
    // The fixture keeps ownership through textures_, so callers must not release the pointer they
    // get.
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    // With a single row the pitch does not matter: the two texels are simply the first two 32-bit
    // values at pBits.
    texture->LockRect(0, &locked, nullptr, 0);
    static_cast<uint32_t*>(locked.pBits)[0] = left;
    static_cast<uint32_t*>(locked.pBits)[1] = right;
    texture->UnlockRect(0);
    textures_.push_back(texture);
    return texture;
  }

  // Draws the same quad once per pass, leaving the result in the back buffer for Probe. It returns
  // void because ASSERT_EQ can only be used in such a function.
  void Draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    // Culling and depth testing are off, so neither the winding nor the depth of the quad can
    // decide a pixel. That also lets a second pass draw over the first at the same depth.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->BeginScene();
    UINT passes = 0;
    // No technique is chosen, so the effect's first one must be current. The literal-argument case
    // depends on this: LiteralPS(1.0, 1.0) gives 0xFFFF00FF, while the technique Other would give
    // black.
    ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
    // Passes build on each other's pixels, with no clear between them. In the blending case red
    // 0xFFFF0000 plus green 0xFF00FF00 leaves 0xFFFFFF00, the alpha saturating at FF.
    for (UINT pass = 0; pass < passes; ++pass) {
      effect_->BeginPass(pass);
      // Comes after BeginPass so that nothing the pass sets on this stage can replace the texture.
      // It goes straight to the device, which is how samplers bound by register rather than by a
      // texture parameter get their image.
      if (stageTexture_) device_->SetTexture(stage_, stageTexture_);
      device_->SetFVF(kFvf);
      // Two triangles take all six vertices of kLeftHalf. For a pass without a vertex shader the
      // positions go through the device's own transforms, which are identity by default, so the
      // quad covers the same half.
      device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kLeftHalf, sizeof(Vertex));
      effect_->EndPass();
    }
    effect_->End();
    device_->EndScene();
  }

  // Returns one pixel from each half of row 8: column 4 (index 8 * 32 + 4 = 260) and column 24
  // (index 280). The quad unshifted covers columns 0 to 15, and shifted by RightShift 16 to 31, so
  // both probes stay well clear of its edges.
  std::pair<uint32_t, uint32_t> Probe() {
    std::vector<uint32_t> pixels = ReadBackBuffer(device_);
    // A short or failed read gives zeros. No case expects an alpha of 0, so this shows up as a
    // mismatch instead of an out-of-range index.
    if (pixels.size() != kWidth * kHeight) return {0, 0};
    return {pixels[kHeight / 2 * kWidth + kWidth / 8], pixels[kHeight / 2 * kWidth + 3 * kWidth / 4]};
  }

  GlTestContext context_{kWidth, kHeight};
  // Borrowed from context_; the fixture never releases it.
  IDirect3DDevice9* device_ = nullptr;
  ID3DXEffect* effect_ = nullptr;
  // The textures made by Texture, one reference each, released in TearDown.
  std::vector<IDirect3DTexture9*> textures_;
  IDirect3DTexture9* stageTexture_ = nullptr;  // set on stage_ inside every pass
  DWORD stage_ = 0;
};

// Moves the quad from the left half of the view to the right half.
D3DXMATRIX RightShift() {
  D3DXMATRIX m;
  // The view is 2 units wide in clip space, so adding 1 takes x from -1..0 to 0..1. D3DX stores
  // the offset in the fourth row, the layout for row vectors, and the two matrix cases hinge on
  // that.
  D3DXMatrixTranslation(&m, 1, 0, 0);
  return m;
}

// Draws plain red unless g_Color is set, so cases about geometry can use it as it is.
constexpr const char* kColorPixelShader = R"(
float4 g_Color = {1, 0, 0, 1};
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return g_Color; }
)";

// Samples g_Tex at u = -0.25 through the sampler's addressing, point-filtered.
std::string AddressingCase(const char* address) {
  // With two texels, WRAP turns -0.25 into 0.75, the right texel; CLAMP gives 0 and MIRROR 0.25,
  // both the left one. Point filtering keeps the two colours from mixing, so the whole quad has
  // one exact colour.
  return std::string(R"(
texture g_Tex;
sampler S = sampler_state { Texture = <g_Tex>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                            AddressU = )") +
         address + R"(; AddressV = CLAMP; };
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, float2(-0.25, 0.5)); }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
}

// Left texel red, right texel blue, so the colour drawn tells which texel the addressing reached.
void SetRedBlue(HlslEffectPixels& test) {
  ASSERT_EQ(test.effect_->SetTexture("g_Tex", test.Texture(0xFFFF0000, 0xFF0000FF)), D3D_OK);
}

// Each row gives name, effect source, preparation, then the left and right pixel. In the first row
// the texel 0xFF80FFFF times the vertex colour 0xFF00FF00 gives 0xFF00FF00; dropping either factor
// would change the result. That row has no vertex shader, so the vertex colour must arrive through
// fixed-function processing.
const PixelCase kPixelCases[] = {
    {"PixelShaderAloneSamplesStageZeroWithTheVertexColour",
     R"(
sampler2D Stage0 : register(s0);
float4 SpritePS(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR0 { return tex2D(Stage0, uv) * color; }
technique Sprite { pass P0 { PixelShader = compile ps_2_0 SpritePS(); } }
)",
     [](HlslEffectPixels& test) { test.stageTexture_ = test.Texture(0xFF80FFFF, 0xFF80FFFF); }, 0xFF00FF00, kClear},
    {"WorldViewProjectionSetBySetMatrixServesMulVectorMatrix", std::string(kColorPixelShader) + R"(
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)",
     [](HlslEffectPixels& test) {
       D3DXMATRIX m = RightShift();
       // mul(vector, matrix) treats the position as a row, so the fourth row's offset is
       // multiplied by w = 1 and added to x.
       ASSERT_EQ(test.effect_->SetMatrix("g_mWVP", &m), D3D_OK);
     },
     kClear, 0xFFFF0000},
    {"WorldViewProjectionSetBySetMatrixTransposeServesMulMatrixVector", std::string(kColorPixelShader) + R"(
float4x4 g_mTransposed;
float4 TransposedVS(float3 position : POSITION) : POSITION { return mul(g_mTransposed, float4(position, 1)); }
technique T { pass P0 { VertexShader = compile vs_2_0 TransposedVS(); PixelShader = compile ps_2_0 PS(); } }
)",
     [](HlslEffectPixels& test) {
       D3DXMATRIX m = RightShift();
       // mul(matrix, vector) needs the offset in the fourth column, which the transpose provides.
       // With plain SetMatrix the 1 would end up in w, as x + 1, and x itself would not move.
       ASSERT_EQ(test.effect_->SetMatrixTranspose("g_mTransposed", &m), D3D_OK);
     },
     kClear, 0xFFFF0000},
    {"SamplerStateWrapAddressing", AddressingCase("WRAP"), SetRedBlue, 0xFF0000FF, kClear},
    {"SamplerStateClampAddressing", AddressingCase("CLAMP"), SetRedBlue, 0xFFFF0000, kClear},
    {"SamplerStateMirrorAddressing", AddressingCase("MIRROR"), SetRedBlue, 0xFFFF0000, kClear},
    {"RegisterBoundSamplerSamplesItsDeviceStage",
     R"(
sampler2D Second : register(s1);
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(Second, uv); }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)",
     [](HlslEffectPixels& test) {
       // Stage 1 matches register(s1) in the shader. Stage 0 is given no texture, so a sampler
       // bound to the wrong stage would not yield cyan.
       test.stage_ = 1;
       test.stageTexture_ = test.Texture(0xFF00FFFF, 0xFF00FFFF);
     },
     0xFF00FFFF, kClear},
    {"SecondPassAddsByItsBlendStates",
     R"(
float4 RedPS() : COLOR0 { return float4(1, 0, 0, 1); }
float4 GreenPS() : COLOR0 { return float4(0, 1, 0, 1); }
technique T {
  pass Base { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 RedPS(); AlphaBlendEnable = FALSE; }
  pass Add { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 GreenPS();
             AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE; }
}
)",
     nullptr, 0xFFFFFF00, kClear},
    {"CompileTimeLiteralArgumentsReachTheShader",
     R"(
float4 LiteralPS(uniform float red, float2 uv : TEXCOORD0, uniform float blue) : COLOR0 { return float4(red, 0, blue, 1); }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 LiteralPS(1.0, 1.0); } }
technique Other { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 LiteralPS(0, 0); } }
)",
     nullptr, 0xFFFF00FF, kClear},
    {"StaticConstArrayInALoop",
     R"(
static const float kWeights[3] = {0.25, 0.25, 0.5};
float4 SumPS() : COLOR0 {
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += kWeights[i];
  return float4(0, sum, 0, 1);
}
technique T { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 SumPS(); } }
)",
     nullptr, 0xFF00FF00, kClear},
    {"BoolAndIntParametersSetBySetBoolAndSetInt",
     R"(
bool g_bBlue = false;
int g_nSteps = 1;
float4 StepsPS() : COLOR0 {
  float red = 0;
  for (int i = 0; i < g_nSteps; ++i) red += 0.5;
  return g_bBlue ? float4(red, 0, 1, 1) : float4(red, 0, 0, 1);
}
technique T { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 StepsPS(); } }
)",
     [](HlslEffectPixels& test) {
       ASSERT_EQ(test.effect_->SetBool("g_bBlue", TRUE), D3D_OK);
       // Two steps of 0.5 bring red to 1, and the bool adds blue: 0xFFFF00FF. The defaults, one
       // step and false, would give a half red without blue, so both setters must take effect.
       ASSERT_EQ(test.effect_->SetInt("g_nSteps", 2), D3D_OK);
     },
     0xFFFF00FF, kClear},
    {"ParameterFoundBySemanticAndAnnotation",
     R"(
float4 g_Tint : DIFFUSECOLOR < string UIName = "Tint"; float UIMax = 1; > = {1, 0, 0, 1};
float4 TintPS() : COLOR0 { return g_Tint; }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 TintPS(); } }
)",
     [](HlslEffectPixels& test) {
       // The source spells the semantic DIFFUSECOLOR, so this lookup must ignore case.
       D3DXHANDLE tint = test.effect_->GetParameterBySemantic(nullptr, "DiffuseColor");
       ASSERT_NE(tint, nullptr);
       LPCSTR uiName = nullptr;
       ASSERT_EQ(test.effect_->GetString(test.effect_->GetAnnotationByName(tint, "UIName"), &uiName), D3D_OK);
       EXPECT_STREQ(uiName, "Tint");
       D3DXVECTOR4 blue(0, 0, 1, 1);
       // Sets the parameter through the handle just found. The default is red, so a blue quad
       // proves that the handle refers to g_Tint.
       ASSERT_EQ(test.effect_->SetVector(tint, &blue), D3D_OK);
     },
     0xFF0000FF, kClear},
    {"PassWithoutShadersDrawsFixedFunction",
     R"(
technique FixedFunction {
  pass P0 { VertexShader = NULL; PixelShader = NULL; Lighting = FALSE;
            ColorOp[0] = SELECTARG1; ColorArg1[0] = DIFFUSE; AlphaOp[0] = SELECTARG1; AlphaArg1[0] = DIFFUSE; }
}
)",
     nullptr, kVertexColor, kClear},
};

TEST_P(HlslEffectPixels, DrawsWhatTheEffectMeans) {
  if (GetParam().before) GetParam().before(*this);
  // A failed ASSERT inside `before` only leaves that function. Without this check the test would
  // go on to draw a half-prepared effect.
  if (HasFatalFailure()) return;
  Draw();
  EXPECT_EQ(Probe(), std::make_pair(GetParam().left, GetParam().right));
}

INSTANTIATE_TEST_SUITE_P(Cases, HlslEffectPixels, testing::ValuesIn(kPixelCases),
                         [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// Covers one render state, one texture stage state and one sampler state, read back from the
// device without drawing.
TEST(HlslEffectStates, EndPutsBackWhatThePassesSet) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  const std::wstring path = WriteEffectFile("restore.fx", R"(
technique T { pass P0 { AlphaBlendEnable = TRUE; ColorOp[1] = ADD; AddressU[2] = MIRROR; } }
)");
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(CreateEffect(device, path, &effect), D3D_OK);
  // These starting values all differ from what the pass sets, and they are in place before Begin,
  // so both the change and its undoing can be seen.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  // The order matters. The round with flags 0 restores the device, so the second round starts from
  // the same values. The other way round, the pass's values would remain and be saved as the state
  // to restore, and the check for FALSE, DISABLE and WRAP would fail.
  for (DWORD flags : {DWORD(0), DWORD(D3DXFX_DONOTSAVESTATE)}) {
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, flags), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    DWORD blend = 0, op = 0, address = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    device->GetSamplerState(2, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(std::make_tuple(blend, op, address),
              std::make_tuple(DWORD(TRUE), DWORD(D3DTOP_ADD), DWORD(D3DTADDRESS_MIRROR)));
    effect->EndPass();
    effect->End();
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    device->GetSamplerState(2, D3DSAMP_ADDRESSU, &address);
    if (flags == 0)
      EXPECT_EQ(std::make_tuple(blend, op, address),
                std::make_tuple(DWORD(FALSE), DWORD(D3DTOP_DISABLE), DWORD(D3DTADDRESS_WRAP)));
    else
      EXPECT_EQ(blend, DWORD(TRUE)) << "D3DXFX_DONOTSAVESTATE puts nothing back";
  }
  effect->Release();
}

TEST(HlslEffectParameters, WrongNamesSizesAndTypesAreRefusedAndChangeNothing) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  const std::wstring path = WriteEffectFile("parameters.fx", std::string(kCommon) + kColorPixelShader + R"(
float g_Weights[4] = {1, 2, 3, 4};
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(CreateEffect(device, path, &effect), D3D_OK);
  // Five values, none of them a default of either parameter, so even a partial write by a refused
  // call would show in the read-back.
  const float five[5] = {5, 5, 5, 5, 5};
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(effect->SetFloat("g_Missing", 1), D3DERR_INVALIDCALL);
  // g_Color is a float4 and needs 16 bytes; 12 are too few.
  EXPECT_EQ(effect->SetValue("g_Color", five, 12), D3DERR_INVALIDCALL);
  // One element more than g_Weights holds. The call must be refused whole, not cut down to four.
  EXPECT_EQ(effect->SetFloatArray("g_Weights", five, 5), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetMatrix("g_Color", &identity), D3DERR_INVALIDCALL);
  // A scalar setter does not fit a four-component vector.
  EXPECT_EQ(effect->SetFloat("g_Color", 1), D3DERR_INVALIDCALL);
  float color[4] = {}, weights[4] = {};
  ASSERT_EQ(effect->GetValue("g_Color", color, sizeof(color)), D3D_OK);
  ASSERT_EQ(effect->GetValue("g_Weights", weights, sizeof(weights)), D3D_OK);
  EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(weights, weights + 4), (std::vector<float>{1, 2, 3, 4}));
  // Fewer elements than the array holds is allowed: the first two become 5, and 3 and 4 stay.
  ASSERT_EQ(effect->SetFloatArray("g_Weights", five, 2), D3D_OK);
  ASSERT_EQ(effect->GetValue("g_Weights", weights, sizeof(weights)), D3D_OK);
  EXPECT_EQ(std::vector<float>(weights, weights + 4), (std::vector<float>{5, 5, 3, 4}));
  effect->Release();
}

// A source that creation must refuse. It is written without kCommon in front, so line numbers
// count from the first line of `effect`.
struct ErrorCase {
  const char* name;
  const char* effect;
  const char* line;  // what the one report line says after "<name>.fx"
};

const ErrorCase kErrorCases[] = {
    {"SyntaxError",
     "float4 g_Color;\nfloat4 PS() : COLOR0 { return g_Color + ; }\ntechnique T { pass P0 { PixelShader = compile "
     "ps_2_0 PS(); } }\n",
     "(2): "},
    {"UnknownState", "technique T {\n  pass P0 {\n    CulMode = NONE;\n  }\n}\n", "(3): unknown state 'CulMode'"},
    {"MissingEntryPoint", "technique T {\n  pass P0 { PixelShader = compile ps_2_0 Missing(); }\n}\n",
     "(2): the shader's function Missing is not defined before the technique"},
    {"AsmShader", "technique T {\n  pass P0 {\n    PixelShader = asm { ps_2_0 mov oC0, c0 };\n  }\n}\n",
     "(3): asm shaders are not supported: write the shader in HLSL"},
    {"MissingInclude", "\n#include \"not_there.fxh\"\ntechnique T { pass P0 { } }\n", "(2): "},
    // The compiler itself crashes on an entry point's parameter that has only a type.
    {"NamelessParameter",
     "float4 PS(float2 : TEXCOORD0) : COLOR0 { return 1; }\ntechnique T {\n  pass P0 { PixelShader = compile ps_2_0 "
     "PS(); }\n}\n",
     "(3): the shader's function PS has a parameter without a name (float2 : TEXCOORD0)"},
};

class HlslEffectErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(HlslEffectErrors, CreationFailsWithOneLineNamingFileAndLine) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  const std::string file = std::string(GetParam().name) + ".fx";
  const std::wstring path = WriteEffectFile(file, GetParam().effect);
  // Must exist before the creation call, whose report lines are checked below.
  CapturedReports reports;
  ID3DXEffect* effect = nullptr;
  LPD3DXBUFFER errors = nullptr;
  HRESULT hr = D3DXCreateEffectFromFileW(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors);
  EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
  EXPECT_EQ(effect, nullptr);
  // Fatal, because the next checks read lines[0].
  ASSERT_EQ(reports.lines.size(), 1u);
  // For UnknownState this is "effect_test_files/UnknownState.fx(3): unknown state 'CulMode'". It
  // is searched for as a part of the line, so other text may surround it, and the error buffer
  // must contain it too.
  const std::string expected = "effect_test_files/" + file + GetParam().line;
  EXPECT_NE(reports.lines[0].find(expected), std::string::npos) << reports.lines[0];
  ASSERT_NE(errors, nullptr);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find(expected), std::string::npos);
  errors->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, HlslEffectErrors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Serves one header from memory, as a program's own ID3DXInclude would.
class MemoryInclude final : public ID3DXInclude {
 public:
  // Accepts a single name and refuses the rest with E_FAIL, which leaves the counter alone. The
  // data handed out is a static string and its length leaves out the terminating zero, so Close
  // has nothing to free.
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR pFileName, LPCVOID, LPCVOID* ppData, UINT* pBytes) override {
    if (std::string(pFileName) != "colour.fxh") return E_FAIL;
    *ppData = kText;
    *pBytes = UINT(std::strlen(kText));
    ++opened;
    return S_OK;
  }
  HRESULT Close(LPCVOID) override {
    ++closed;
    return S_OK;
  }
  static constexpr const char* kText = "float4 g_FromHandler = {0, 0, 1, 1};\n";
  // Counts of successful opens and of closes, which the test compares to see that they pair up.
  int opened = 0, closed = 0;
};

// Compiled twice, from a file and from memory. The header colour.fxh declares a different
// parameter in each source, so the parameter found tells where the include came from.
constexpr const char* kIncluding = R"(
#include "colour.fxh"
#ifdef WITH_EXTRA
float g_Extra = EXTRA_VALUE;
#endif
float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }
technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }
)";

}  // namespace

TEST(HlslEffectCreation, IncludesMacrosAndTheIncludeHandlerShapeTheEffect) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  WriteEffectFile("colour.fxh", "float4 g_FromFile = {1, 0, 0, 1};\n");
  const std::wstring path = WriteEffectFile("including.fx", kIncluding);

  // Beside the file, without macros.
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(CreateEffect(device, path, &effect), D3D_OK);
  EXPECT_NE(effect->GetParameterByName(nullptr, "g_FromFile"), nullptr);
  EXPECT_EQ(effect->GetParameterByName(nullptr, "g_Extra"), nullptr);
  effect->Release();

  // Through the handler, with the macros, from memory.
  MemoryInclude include;
  // The list ends at the entry with a null name. WITH_EXTRA has no value since it is only tested
  // by #ifdef; EXTRA_VALUE becomes the initial value of g_Extra.
  const D3DXMACRO macros[] = {{"WITH_EXTRA", nullptr}, {"EXTRA_VALUE", "2.5"}, {nullptr, nullptr}};
  ASSERT_EQ(D3DXCreateEffect(device, kIncluding, UINT(std::strlen(kIncluding)), macros, &include, 0, nullptr, &effect,
                             nullptr),
            D3D_OK);
  // The file colour.fxh is still on disk, so this shows that the handler is used in its place.
  EXPECT_EQ(effect->GetParameterByName(nullptr, "g_FromFile"), nullptr);
  EXPECT_NE(effect->GetParameterByName(nullptr, "g_FromHandler"), nullptr);
  float extra = 0;
  EXPECT_EQ(effect->GetFloat("g_Extra", &extra), D3D_OK);
  // 2.5 is exact in binary floating point, so comparing for equality is sound.
  EXPECT_EQ(extra, 2.5f);
  EXPECT_EQ(std::make_pair(include.opened, include.closed), std::make_pair(1, 1));
  effect->Release();
}

TEST(HlslEffectCreation, DescribesItsParametersTechniquesAndPasses) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  const std::wstring path = WriteEffectFile("described.fx", std::string(kCommon) + R"(
float4x3 g_mBones[2] : BONES;
string g_Title = "title";
float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }
technique First < string Note = "first"; > { pass Only < int Order = 1; > { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
technique Second { pass A { } pass B { } }
)");
  ID3DXEffect* effect = nullptr;
  // The narrow-character entry point, given a relative path with a backslash: it must find the
  // file just written.
  ASSERT_EQ(D3DXCreateEffectFromFileExA(device, "effect_test_files\\described.fx", nullptr, nullptr, nullptr, 0,
                                        nullptr, &effect, nullptr),
            D3D_OK);
  D3DXEFFECT_DESC effectDesc{};
  ASSERT_EQ(effect->GetDesc(&effectDesc), D3D_OK);
  // The three parameters are g_mWVP from kCommon, g_mBones and g_Title. Annotations are not
  // counted among them.
  EXPECT_EQ(std::make_pair(effectDesc.Parameters, effectDesc.Techniques), std::make_pair(3u, 2u));

  // Index 1 follows the order of declaration, since g_mWVP comes first.
  D3DXHANDLE bones = effect->GetParameter(nullptr, 1);
  D3DXPARAMETER_DESC desc{};
  ASSERT_EQ(effect->GetParameterDesc(bones, &desc), D3D_OK);
  EXPECT_STREQ(desc.Name, "g_mBones");
  EXPECT_STREQ(desc.Semantic, "BONES");
  // 2 elements * 4 rows * 3 columns * 4 bytes = 96.
  EXPECT_EQ(std::make_tuple(desc.Class, desc.Type, desc.Rows, desc.Columns, desc.Elements, desc.Bytes),
            std::make_tuple(D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4u, 3u, 2u, 96u));
  LPCSTR title = nullptr;
  ASSERT_EQ(effect->GetString("g_Title", &title), D3D_OK);
  EXPECT_STREQ(title, "title");

  D3DXMATRIX m[2];
  // Both matrices hold 0 to 15 row by row, so each stored number tells which cell it came from.
  for (int i = 0; i < 16; ++i) m[0].m[i / 4][i % 4] = m[1].m[i / 4][i % 4] = float(i);
  ASSERT_EQ(effect->SetMatrixArray(bones, m, 2), D3D_OK);
  float stored[24];
  ASSERT_EQ(effect->GetValue(bones, stored, sizeof(stored)), D3D_OK);
  // A float4x3 drops the fourth column: 3 is skipped and the second row starts at 4. The values
  // come back row by row although the class is D3DXPC_MATRIX_COLUMNS.
  EXPECT_EQ(std::vector<float>(stored, stored + 6), (std::vector<float>{0, 1, 2, 4, 5, 6})) << "rows of three";
  EXPECT_EQ(effect->SetMatrixArray(bones, m, 3), D3DERR_INVALIDCALL);

  std::vector<std::string> techniques;
  // A null handle starts the walk and a null result ends it. The handles are stored as strings, so
  // a technique's handle must read as its name.
  D3DXHANDLE technique = nullptr;
  while (SUCCEEDED(effect->FindNextValidTechnique(technique, &technique)) && technique) techniques.push_back(technique);
  EXPECT_EQ(techniques, (std::vector<std::string>{"First", "Second"}));
  D3DXTECHNIQUE_DESC techniqueDesc{};
  ASSERT_EQ(effect->GetTechniqueDesc(effect->GetTechnique(1), &techniqueDesc), D3D_OK);
  EXPECT_EQ(techniqueDesc.Passes, 2u);
  LPCSTR note = nullptr;
  // The technique's name serves as its handle here, without a lookup first.
  ASSERT_EQ(effect->GetString(effect->GetAnnotationByName("First", "Note"), &note), D3D_OK);
  EXPECT_STREQ(note, "first");

  D3DXHANDLE only = effect->GetPassByName("First", "Only");
  ASSERT_NE(only, nullptr);
  // Compares the pointers themselves: lookup by name and by index must return the same handle.
  EXPECT_EQ(only, effect->GetPass("First", 0));
  EXPECT_NE(effect->GetPass("Second", 1), nullptr);
  D3DXPASS_DESC passDesc{};
  ASSERT_EQ(effect->GetPassDesc(only, &passDesc), D3D_OK);
  EXPECT_EQ(passDesc.Annotations, 1u);
  // Unlike a technique, a pass cannot be addressed by its bare name, which several techniques
  // could share; it takes the handle from GetPass or GetPassByName.
  EXPECT_EQ(effect->GetPassDesc("Only", &passDesc), D3DERR_INVALIDCALL) << "a pass's handle is its own";
  effect->Release();
}
