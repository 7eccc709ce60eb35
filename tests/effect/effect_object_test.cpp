/*
 * Runs the effect object against a fake device that records the constants, states, shaders and
 * textures handed to it, so the outcome can be read without a GPU. The fixture writes one effect
 * text to disk, creates an effect from it for each of its tests and, once that is released, checks
 * the device's reference count. Those tests follow the Begin, BeginPass, EndPass, End order and
 * look at the fake between the steps. The last two tests create effects from bad files and compare
 * the error text word for word.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "effect_file.h"
#include "fake_device.h"

namespace {

// Two techniques; the first assigns culling, blending and z-writes and samples a texture
// parameter (stage 1) and stage 0.
constexpr const char* kEffect = R"(
float    g_fTime = 0.25;
float3   g_LightDir = {1, 0, 0.25};
float4   g_Color = {0.1, 0.2, 0.3, 0.4};
float4x4 g_mWorld;
texture  g_MeshTexture;
sampler  MeshSampler = g_MeshTexture;
sampler  StageSampler = stage0;

vertexshader VS {
  void main() { gl_Position = g_mWorld * vec4(inPosition, g_fTime); }
}
pixelshader PS {
  void main() { outColor = g_Color * texture(MeshSampler, vec2(0.0)) * texture(StageSampler, vec2(0.0)); }
}

technique First {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; AlphaBlendEnable = TRUE; }
  pass P1 { VertexShader = VS; PixelShader = PS; ZWriteEnable = FALSE; CullMode = CW; }
}
technique Second {
  pass Only { VertexShader = VS; PixelShader = PS; FillMode = WIREFRAME; }
}
)";

// Owns the effect and the device it draws on. A test that leaves its own textures or shaders bound
// must unbind them before it returns, because TearDown runs after the test's locals are gone.
class EffectObject : public testing::Test {
 protected:
  // A failed assertion here skips the test body but not TearDown, which is why TearDown checks
  // effect_ for null.
  void SetUp() override { ASSERT_EQ(CreateEffect(&device_, WriteEffectFile("object.fx", kEffect), &effect_), D3D_OK); }
  void TearDown() override {
    if (effect_) effect_->Release();
    EXPECT_EQ(device_.References(), 1u) << "the effect gave back every reference it took";
  }

  // The four floats of constant register r as the vertex stage last received them.
  std::vector<float> VertexRegister(int r) const {
    // The two pointers are the start and end of a range, so the vector copies four floats:
    // register 2 is floats 8 up to, not including, 12.
    return {&device_.vertexConstants[r * 4], &device_.vertexConstants[r * 4 + 4]};
  }

  // A count of 1 means that only the device's own reference is left.
  FakeDevice device_;
  ID3DXEffect* effect_ = nullptr;
};

// Three passes name VS and PS, yet one compile of each is expected: passes share the programs.
// Registers follow declaration order: g_fTime takes 0, g_LightDir 1, g_Color 2, and the matrix the
// four from 3 to 6. StageSampler claims stage 0 by name, so MeshSampler gets stage 1 although it
// is declared first.
TEST_F(EffectObject, CompilesEachProgramOnceWithTheRegisterDefines) {
  ASSERT_EQ(device_.compiledVertexPrograms.size(), 1u);
  ASSERT_EQ(device_.compiledPixelPrograms.size(), 1u);
  EXPECT_NE(device_.compiledVertexPrograms[0].find("#define g_mWorld mat4(vc[3], vc[4], vc[5], vc[6])"),
            std::string::npos);
  EXPECT_NE(device_.compiledPixelPrograms[0].find("#define MeshSampler s1"), std::string::npos);
  EXPECT_NE(device_.compiledPixelPrograms[0].find("#define StageSampler s0"), std::string::npos);
  EXPECT_STREQ(effect_->GetCurrentTechnique(), "First");
}

TEST_F(EffectObject, SettersCheckNameAndSizeAndChangeNothingWhenRefused) {
  float four[4] = {1, 2, 3, 4};
  const float diagonal[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4};
  D3DXMATRIX matrix(diagonal);
  D3DXVECTOR4 vector(5, 6, 7, 8);
  // The setters run while this array is being filled, from top to bottom, so all of them, refused
  // and accepted, are done before Begin. The checks after BeginPass therefore see the combined
  // result.
  struct Case {
    const char* what;
    HRESULT result;
    HRESULT expected;
  } cases[] = {
      {"unknown name", effect_->SetFloat("g_fTim", 9), D3DERR_INVALIDCALL},
      {"null name", effect_->SetFloat(nullptr, 9), D3DERR_INVALIDCALL},
      {"float into float3", effect_->SetFloat("g_LightDir", 9), D3DERR_INVALIDCALL},
      {"16 bytes into float3", effect_->SetValue("g_LightDir", four, 16), D3DERR_INVALIDCALL},
      {"matrix into float4", effect_->SetMatrix("g_Color", &matrix), D3DERR_INVALIDCALL},
      {"value into texture", effect_->SetValue("g_MeshTexture", four, 4), D3DERR_INVALIDCALL},
      {"texture into float", effect_->SetTexture("g_fTime", nullptr), D3DERR_INVALIDCALL},
      {"vector into float", effect_->SetVector("g_fTime", &vector), D3DERR_INVALIDCALL},
      {"12 bytes into float3", effect_->SetValue("g_LightDir", four, 12), D3D_OK},
      {"vector into float4", effect_->SetVector("g_Color", &vector), D3D_OK},
      {"matrix", effect_->SetMatrix("g_mWorld", &matrix), D3D_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  EXPECT_EQ(VertexRegister(0)[0], 0.25f) << "g_fTime kept its initial value";
  // The accepted 12 bytes fill x, y and z. A float3 still occupies a whole register, and its
  // unused fourth float is 0.
  EXPECT_EQ(VertexRegister(1), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(VertexRegister(2), (std::vector<float>{5, 6, 7, 8}));
  // The matrix starts at register 3, so register 6 is its fourth row, which holds the last
  // diagonal entry, 4.
  EXPECT_EQ(VertexRegister(6), (std::vector<float>{0, 0, 0, 4})) << "matrix rows land on rows";
  // Seven registers, 0 to 6, of 16 bytes each cover all the numeric parameters.
  EXPECT_EQ(0, std::memcmp(device_.pixelConstants.data(), device_.vertexConstants.data(), 7 * 16))
      << "both stages get the same layout";
  effect_->EndPass();
  effect_->End();

  // Reads the effect's own copy after End, so the refused calls are shown to have left that alone
  // too, not just the device.
  float time = 0;
  EXPECT_EQ(effect_->GetFloat("g_fTime", &time), D3D_OK);
  EXPECT_EQ(time, 0.25f);
}

// BeginPass uploads the values held at that moment. A later setter changes only the effect's copy,
// so register 0 stays at 1 until CommitChanges sends the 2.
TEST_F(EffectObject, ChangesInsideAPassReachTheDeviceOnlyOnCommit) {
  UINT passes = 0;
  effect_->SetFloat("g_fTime", 1.0f);
  effect_->Begin(&passes, 0);
  effect_->BeginPass(0);
  EXPECT_EQ(VertexRegister(0)[0], 1.0f) << "a value set before BeginPass is seen";
  effect_->SetFloat("g_fTime", 2.0f);
  EXPECT_EQ(VertexRegister(0)[0], 1.0f);
  EXPECT_EQ(effect_->CommitChanges(), D3D_OK);
  EXPECT_EQ(VertexRegister(0)[0], 2.0f);
  effect_->EndPass();
  effect_->End();
  EXPECT_EQ(effect_->CommitChanges(), D3DERR_INVALIDCALL) << "no pass is active";
}

TEST_F(EffectObject, EndPutsBackEveryStateShaderAndTextureTheTechniqueChanged) {
  FakeTexture callerStage1(1, 1), meshTexture(1, 1), drawTexture(1, 1);
  FakeVertexShader callerShader("caller's");
  // These must be set before Begin, as they are what End is expected to bring back. They differ
  // from what the passes assign, so a state left unrestored would show.
  device_.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device_.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device_.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  device_.SetTexture(1, &callerStage1);
  device_.SetVertexShader(&callerShader);
  effect_->SetTexture("g_MeshTexture", &meshTexture);

  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(passes, 2u);
  for (UINT pass = 0; pass < passes; ++pass) {
    ASSERT_EQ(effect_->BeginPass(pass), D3D_OK);
    EXPECT_EQ(device_.textures[1], &meshTexture) << "the texture parameter's stage";
    EXPECT_NE(device_.vertexShader, &callerShader);
    // Stands in for a caller that binds its own picture and changes a state in mid-pass. The cull
    // mode must still return to CCW, since the technique assigns it; the stage 0 texture must
    // stay, since no texture parameter feeds that stage.
    device_.SetTexture(0, &drawTexture);
    device_.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(effect_->EndPass(), D3D_OK);
  }
  // EndPass restores nothing by itself: the value from pass 1 lasts until End.
  EXPECT_EQ(device_.RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE)) << "pass 1 assigned it";
  ASSERT_EQ(effect_->End(), D3D_OK);

  EXPECT_EQ(device_.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
  EXPECT_EQ(device_.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.vertexShader, &callerShader);
  EXPECT_EQ(device_.pixelShader, nullptr);
  EXPECT_EQ(device_.textures[1], &callerStage1);
  EXPECT_EQ(device_.textures[0], &drawTexture) << "stage 0 is the caller's own";
  // The textures and the shader are locals, while the device and the effect live on into TearDown,
  // so both must let go of them here.
  device_.SetTexture(0, nullptr);
  device_.SetTexture(1, nullptr);
  device_.SetVertexShader(nullptr);
  effect_->SetTexture("g_MeshTexture", nullptr);
}

// With this flag End leaves the cull mode at the NONE of pass 0 instead of the caller's CCW.
TEST_F(EffectObject, DoNotSaveStateLeavesThePassStatesInPlace) {
  device_.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  UINT passes = 0;
  effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE);
  effect_->BeginPass(0);
  effect_->EndPass();
  effect_->End();
  EXPECT_EQ(device_.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  // Nothing is put back for the caller, so the test unbinds the shaders itself before TearDown
  // releases the effect and counts references.
  device_.SetVertexShader(nullptr);
  device_.SetPixelShader(nullptr);
}

// Refused calls must leave the sequence usable: after each wrong step the test carries on with the
// same effect and expects the right step to work.
TEST_F(EffectObject, TechniquesAndPassesAreUsedInOrder) {
  UINT passes = 0;
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL) << "before Begin";
  EXPECT_EQ(effect_->End(), D3DERR_INVALIDCALL) << "before Begin";
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(effect_->Begin(&passes, 0), D3DERR_INVALIDCALL) << "twice";
  EXPECT_EQ(effect_->SetTechnique("Second"), D3DERR_INVALIDCALL) << "between Begin and End";
  // First has two passes, so 0 and 1 are the valid indices. Pass 1 may then begin without pass 0
  // having run.
  EXPECT_EQ(effect_->BeginPass(2), D3DERR_INVALIDCALL) << "no such pass";
  ASSERT_EQ(effect_->BeginPass(1), D3D_OK);
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL) << "a pass is active";
  effect_->EndPass();
  EXPECT_EQ(effect_->EndPass(), D3DERR_INVALIDCALL) << "no pass is active";
  effect_->End();

  EXPECT_EQ(effect_->GetTechniqueByName("Third"), nullptr);
  ASSERT_EQ(effect_->SetTechnique(effect_->GetTechniqueByName("Second")), D3D_OK);
  // Solid differs from the wireframe that Second assigns, so both the change and its undoing are
  // visible.
  device_.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  effect_->Begin(&passes, 0);
  EXPECT_EQ(passes, 1u);
  effect_->BeginPass(0);
  EXPECT_EQ(device_.RenderState(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
  effect_->EndPass();
  effect_->End();
  EXPECT_EQ(device_.RenderState(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
  // The handle is compared with a std::string, so its text counts and not its address.
  EXPECT_EQ(effect_->GetParameterByName(nullptr, "g_Color"), std::string("g_Color"));
  EXPECT_EQ(effect_->GetParameterByName(nullptr, "MeshSampler"), nullptr) << "samplers are not parameters";
}

TEST(EffectFile, BadInputFailsWithOneLineNamingTheFileAndTheReason) {
  // The program block marks the file as the older format, not HLSL.
  std::wstring broken = WriteEffectFile("broken.fx", "float x = 1;\nfloat y = ;\npixelshader P { }\n");
  std::wstring noProgram =
      WriteEffectFile("compile.fx", std::string("vertexshader V { }\npixelshader P { }\n") +
                                        "technique T { pass P0 { VertexShader = V; PixelShader = P; } }\n");
  // Paths go in with backslashes, but the reports show forward slashes. The number after the file
  // name is the line at fault: 2 for the missing value of y, 1 for the declaration of V.
  struct Case {
    std::wstring path;
    bool refuseShaders;
    HRESULT expected;
    const char* line;
  } cases[] = {
      {L"effect_test_files\\missing.fx", false, D3DERR_NOTFOUND,
       "quellbright: effect_test_files/missing.fx: no such file"},
      {broken, false, D3DXERR_INVALIDDATA,
       "quellbright: effect_test_files/broken.fx:2: expected a number in the value of y, found ';'"},
      {noProgram, true, D3DXERR_INVALIDDATA,
       "quellbright: effect_test_files/compile.fx:1: the device cannot compile the program V"},
  };
  for (const Case& c : cases) {
    FakeDevice device;
    device.refuseShaders = c.refuseShaders;
    CapturedReports reports;
    // A non-null start value proves that the failing call itself writes null to the output.
    ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
    EXPECT_EQ(CreateEffect(&device, c.path, &effect), c.expected) << c.line;
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(reports.lines, std::vector<std::string>{c.line});
    // A creation that fails halfway must also give back the references it took on the device.
    EXPECT_EQ(device.References(), 1u);
  }
}

// The buffer holds the message without the program-name prefix that report lines carry. The
// capture only keeps the report from being printed.
TEST(EffectFile, HandsTheErrorToTheCallersBuffer) {
  FakeDevice device;
  CapturedReports reports;
  std::wstring path = WriteEffectFile("buffered.fx", "pixelshader P { }\ntechnique {");
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  EXPECT_EQ(D3DXCreateEffectFromFileW(&device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors),
            D3DXERR_INVALIDDATA);
  ASSERT_NE(errors, nullptr);
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "effect_test_files/buffered.fx:2: expected the name of the technique, found '{'");
  // The caller owns the error buffer and has to release it.
  errors->Release();
}

}  // namespace
