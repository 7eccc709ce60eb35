// Effects drawn on the real GL device, checked by the pixels they leave.
#include <gtest/gtest.h>

#include "effect_file.h"
#include "gl_test_context.h"

namespace {

// The quad's extent and the probed pixels are derived from this size, so the left half of the view
// is columns 0 to 15.
constexpr unsigned kWidth = 32, kHeight = 16;

// Colours a quad with a parameter, the texture parameter or the stage-0 texture, by the
// value of g_Source (0, 1, 2).
constexpr const char* kEffect = R"(
float4x4 g_mWorldViewProjection = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
float4   g_Color = {1, 0, 0, 1};
float    g_Source = 0;
texture  g_MeshTexture;
sampler  MeshSampler = g_MeshTexture;
sampler  StageSampler = stage0;

vertexshader VS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}
pixelshader PS {
  in vec2 uv;
  void main() {
    if (g_Source == 1.0) outColor = texture(MeshSampler, uv);
    else if (g_Source == 2.0) outColor = texture(StageSampler, uv);
    else outColor = g_Color;
  }
}
technique Flat {
  pass P0 { VertexShader = VS; PixelShader = PS; CullMode = NONE; ZEnable = FALSE; ZWriteEnable = FALSE;
            AlphaBlendEnable = FALSE; }
}
)";

// The member order has to match the vertex format set in DrawQuad: position, normal, then one pair
// of texture coordinates, eight floats in all. The normal is not read by the effect's programs.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

// The left half of the view, as two triangles.
constexpr Vertex kLeftHalf[6] = {{-1, -1, 0.5f, 0, 0, -1, 0, 1}, {-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                 {0, -1, 0.5f, 0, 0, -1, 1, 1},  {0, -1, 0.5f, 0, 0, -1, 1, 1},
                                 {-1, 1, 0.5f, 0, 0, -1, 0, 0},  {0, 1, 0.5f, 0, 0, -1, 1, 0}};

// Opaque black, a colour that none of the draws produces, so a pixel with this value was not drawn
// on. The alpha matters because whole ARGB values are compared.
constexpr uint32_t kClear = 0xFF000000;

// Owns a GL context and one effect created on its device. The device is borrowed from context_, so
// TearDown releases the effect alone, and does so while the context still exists.
class EffectPixels : public testing::Test {
 protected:
  void SetUp() override {
    device_ = context_.Device();
    ASSERT_NE(device_, nullptr) << context_.Error();
    ASSERT_EQ(CreateEffect(device_, WriteEffectFile("pixels.fx", kEffect), &effect_), D3D_OK);
  }
  void TearDown() override {
    if (effect_) effect_->Release();
  }

  // Makes a texture of a single texel, so the sampled colour does not depend on the texture
  // coordinates. The caller owns the result and must release it.
  IDirect3DTexture9* SolidTexture(uint32_t argb) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    *static_cast<uint32_t*>(locked.pBits) = argb;
    texture->UnlockRect(0);
    return texture;
  }

  void Clear() { device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0); }
  void DrawQuad() {
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kLeftHalf, sizeof(Vertex));
  }

  // Clears, then draws the left-half quad once in each pass of the effect, calling
  // `insidePass` between BeginPass and the draw.
  template <typename InsidePass>
  void DrawThroughEffect(InsidePass insidePass) {
    // Each run starts from a cleared target, so a pixel left by an earlier run in the same test
    // cannot pass for a new one.
    Clear();
    device_->BeginScene();
    UINT passes = 0;
    ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
    for (UINT pass = 0; pass < passes; ++pass) {
      effect_->BeginPass(pass);
      // Runs after BeginPass has applied the pass's states and before the draw, so what the
      // callback sets overrides the pass. This is where the tests bind a texture to stage 0 or
      // change a render state.
      insidePass();
      DrawQuad();
      effect_->EndPass();
    }
    effect_->End();
    device_->EndScene();
  }
  void DrawThroughEffect() {
    DrawThroughEffect([] {});
  }

  // A pixel of the left half (off the quad's diagonal and its edges) and one of the right.
  std::pair<uint32_t, uint32_t> Probe() {
    std::vector<uint32_t> pixels = ReadBackBuffer(device_);
    // A failed or odd-sized read gives a pair of transparent zeros, which equals none of the
    // opaque colours the tests compare with, and the indexing below stays within the image.
    if (pixels.size() != kWidth * kHeight) return {0, 0};
    // Row 8, columns 4 and 24: indices 260 and 280 in the 32-pixel-wide image.
    return {pixels[kHeight / 2 * kWidth + kWidth / 8], pixels[kHeight / 2 * kWidth + 3 * kWidth / 4]};
  }

  GlTestContext context_{kWidth, kHeight};
  IDirect3DDevice9* device_ = nullptr;
  ID3DXEffect* effect_ = nullptr;
};

TEST_F(EffectPixels, DrawsTheQuadInTheParametersColourAndSeesItChange) {
  DrawThroughEffect();
  // g_Source is still 0, so the shader outputs g_Color as the file initialises it: red, or
  // 0xFFFF0000 in ARGB order.
  EXPECT_EQ(Probe(), std::make_pair(0xFFFF0000u, kClear));

  float green[4] = {0, 1, 0, 1};
  ASSERT_EQ(effect_->SetValue("g_Color", green, sizeof(green)), D3D_OK);
  DrawThroughEffect();
  EXPECT_EQ(Probe(), std::make_pair(0xFF00FF00u, kClear));
}

TEST_F(EffectPixels, TakesMatricesRowVectorAsSet) {
  // Moves the quad one unit right: the translation is the fourth row, as D3DX builds it.
  const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  ASSERT_EQ(effect_->SetMatrix("g_mWorldViewProjection", reinterpret_cast<const D3DXMATRIX*>(translate)), D3D_OK);
  DrawThroughEffect();
  // The view is two units wide, so a move by 1 takes the quad from x = -1..0 to 0..1 and the two
  // probes swap. Had the matrix been read the other way round, the 1 would have changed w and not
  // x.
  EXPECT_EQ(Probe(), std::make_pair(kClear, 0xFFFF0000u));
}

TEST_F(EffectPixels, SamplesTheTextureParameterAndTheStageZeroTextureSetInsideThePass) {
  IDirect3DTexture9* blue = SolidTexture(0xFF0000FF);
  IDirect3DTexture9* yellow = SolidTexture(0xFFFFFF00);
  effect_->SetTexture("g_MeshTexture", blue);
  effect_->SetFloat("g_Source", 1);
  DrawThroughEffect();
  EXPECT_EQ(Probe().first, 0xFF0000FFu);

  effect_->SetFloat("g_Source", 2);
  // Blue is still the mesh texture, so reading yellow shows that the two samplers use different
  // stages and that a texture bound after BeginPass is picked up by the draw.
  DrawThroughEffect([&] { device_->SetTexture(0, yellow); });
  EXPECT_EQ(Probe().first, 0xFFFFFF00u);
  // The device and the effect are made to drop the textures before the test gives up its own
  // references.
  device_->SetTexture(0, nullptr);
  effect_->SetTexture("g_MeshTexture", nullptr);
  blue->Release();
  yellow->Release();
}

TEST_F(EffectPixels, CullAndFillModesSetInsideThePassApplyToTheDraw) {
  // Tells whether the quad covered its probe pixel with one state changed inside the pass. For the
  // cull mode this also shows that the caller's value wins over the NONE that the pass assigned.
  auto drawnWith = [&](D3DRENDERSTATETYPE state, DWORD value) {
    DrawThroughEffect([&] { device_->SetRenderState(state, value); });
    return Probe().first != kClear;
  };
  // Both triangles of the quad wind the same way, so one mode removes the whole quad and the other
  // leaves it whole.
  bool cw = drawnWith(D3DRS_CULLMODE, D3DCULL_CW);
  bool ccw = drawnWith(D3DRS_CULLMODE, D3DCULL_CCW);
  EXPECT_NE(cw, ccw) << "exactly one winding is culled";
  EXPECT_TRUE(drawnWith(D3DRS_CULLMODE, D3DCULL_NONE));
  EXPECT_FALSE(drawnWith(D3DRS_FILLMODE, D3DFILL_WIREFRAME)) << "the quad's middle is empty in wireframe";
}

TEST_F(EffectPixels, EndGivesTheCallerItsStatesAndTheFixedFunctionPipelineBack) {
  // These three values differ from those the pass assigns, so finding them after End means that
  // they were restored.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  DrawThroughEffect();
  DWORD cull = 0, zWrite = 0, blend = 0;
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  device_->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  EXPECT_EQ(zWrite, static_cast<DWORD>(TRUE));
  EXPECT_EQ(blend, static_cast<DWORD>(TRUE));
  // Starts non-null, so the null found below must have been written by GetVertexShader.
  IDirect3DVertexShader9* vertexShader = reinterpret_cast<IDirect3DVertexShader9*>(1);
  device_->GetVertexShader(&vertexShader);
  EXPECT_EQ(vertexShader, nullptr);

  // A pre-transformed quad over the right half in its diffuse colour, fixed function.
  struct Transformed {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  // Pre-transformed vertices are given in pixels and not in clip space: the strip spans x from 16
  // to 32 and y from 0 to 16.
  const float l = kWidth / 2.0f, r = kWidth, b = kHeight;
  const Transformed right[4] = {{l, 0, 0.5f, 1, 0xFF00FFFF},
                                {r, 0, 0.5f, 1, 0xFF00FFFF},
                                {l, b, 0.5f, 1, 0xFF00FFFF},
                                {r, b, 0.5f, 1, 0xFF00FFFF}};
  // Switches off what could alter the plain vertex colour or drop the quad. Blending needs it in
  // particular, because End has just given back the TRUE set above.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetRenderState(D3DRS_ZENABLE, FALSE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The second argument of stage 0 defaults to the current colour, which at the first stage is the
  // diffuse colour, so the vertex colour passes through unchanged.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  device_->BeginScene();
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(Transformed));
  device_->EndScene();
  // There was no clear in between, so the red left half is still the effect's draw. Cyan on the
  // right shows that the fixed-function pipeline is drawing again and not the effect's shaders.
  EXPECT_EQ(Probe(), std::make_pair(0xFFFF0000u, 0xFF00FFFFu));
}

TEST(EffectCompileErrors, AGlslErrorFailsTheCreationWithOneLineNamingFileAndLine) {
  GlTestContext context(kWidth, kHeight);
  ASSERT_NE(context.Device(), nullptr) << context.Error();
  // Line 6 assigns a float to a vec4, a type error the GLSL compiler finds.
  std::wstring path = WriteEffectFile("type_error.fx", R"(float4 g_Color = {1, 0, 0, 1};
vertexshader VS { void main() { gl_Position = vec4(inPosition, 1.0); } }
pixelshader PS {
  void main() {
    float level = 0.5;
    vec4 color = level;
    outColor = color * g_Color;
  }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; } }
)");
  CapturedReports reports;
  ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
  EXPECT_EQ(CreateEffect(context.Device(), path, &effect), D3DXERR_INVALIDDATA);
  EXPECT_EQ(effect, nullptr);
  ASSERT_EQ(reports.lines.size(), 1u);
  // The prefix alone is compared, since the rest is the GLSL compiler's own wording and differs
  // between drivers. The line number is that of the effect file, where the text starts right after
  // the opening parenthesis of the raw string.
  EXPECT_TRUE(reports.lines[0].starts_with("quellbright: effect_test_files/type_error.fx:6: in the program PS: "))
      << reports.lines[0];
  // Compiler logs can run over several lines, but a report has to stay on one.
  EXPECT_EQ(reports.lines[0].find('\n'), std::string::npos);
}

}  // namespace
