// The four effect files through D3DXCreateEffectFromFileW on the GL device: each compiles,
// declares the nine parameters the draws set by name, runs one pass, and turns its fade
// value into pixels as docs/effects.md says. Each also compiles, links and draws on an
// OpenGL ES 3.0 context, as the browser build's WebGL 2 runs it, where GLSL ES's stricter
// rules (no int-to-float conversions, say) hold.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "content_fixture.h"

namespace {

const char* const kParameters[] = {"g_MaterialAmbientColor",
                                   "g_MaterialDiffuseColor",
                                   "g_mWorldViewProjection",
                                   "g_mWorld",
                                   "g_fTime",
                                   "g_fFadeAmnt",
                                   "g_LightDir",
                                   "g_LightDiffuse",
                                   "g_MeshTexture"};

class EffectFileTest : public ContentTest, public testing::WithParamInterface<const char*> {};

TEST_P(EffectFileTest, CompilesWithTheNineParametersAndOnePass) {
  ID3DXEffect* effect = LoadEffect(GetParam());
  ASSERT_NE(effect, nullptr);
  for (const char* name : kParameters) EXPECT_NE(effect->GetParameterByName(nullptr, name), nullptr) << name;
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  effect->End();
}

std::string EffectName(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Content, EffectFileTest, testing::Values("Fade.fx", "Zarvel.fx", "Test.fx", "Drovane.fx"),
                         EffectName);

class EffectFileOnEs30 : public testing::TestWithParam<const char*> {};

TEST_P(EffectFileOnEs30, CompilesLinksAndDraws) {
  SetExecutableFolder(QB_CONTENT_ROOT);
  GlTestContext context(16, 16, GlErrorCheck::kFailTheTest, {GlApi::kEs30});
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  std::vector<std::string> reports;
  SetReportSink([&](const std::string& line) { reports.push_back(line); });
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(D3DXCreateEffectFromFileW(device, WidenString(std::string("Data\\") + GetParam()).c_str(), nullptr,
                                      nullptr, D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr),
            D3D_OK);
  struct {
    float x, y, z, nx, ny, nz, u, v;
  } triangle[3] = {{-1, -1, 0.5f, 0, 0, -1, 0, 0}, {1, -1, 0.5f, 0, 0, -1, 1, 0}, {-1, 1, 0.5f, 0, 0, -1, 0, 1}};
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(triangle[0])), D3D_OK);
  effect->EndPass();
  effect->End();
  effect->Release();
  SetReportSink(nullptr);
  EXPECT_EQ(reports, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Content, EffectFileOnEs30, testing::Values("Fade.fx", "Zarvel.fx", "Test.fx", "Drovane.fx"),
                         EffectName);

struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

struct FadeCase {
  const char* effect;
  uint8_t grey;  // the picture, one grey
  float fade;
  int expected;  // the centre pixel's grey over black, ±6
};

// Fade: the fade is the opacity, clamped, and brightens above 1. Zarvel: the opacity up
// to 1, then a glow that lifts bright pictures.
const FadeCase kFades[] = {
    {"Fade.fx", 128, -1.0f, 0},     {"Fade.fx", 128, 0.5f, 64},  {"Fade.fx", 128, 1.0f, 128},
    {"Fade.fx", 128, 3.0f, 205},    {"Zarvel.fx", 204, 0.0f, 0}, {"Zarvel.fx", 204, 1.0f, 204},
    {"Zarvel.fx", 204, 30.0f, 224},
};

class FadeTest : public ContentTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, TurnsTheFadeIntoOpacityAndGlow) {
  const FadeCase& c = GetParam();
  IDirect3DDevice9* device = Device();
  IDirect3DTexture9* picture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), D3D_OK);
  Keep(picture);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(picture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      static_cast<uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFF000000u | c.grey * 0x010101u;
    }
  }
  picture->UnlockRect(0);

  ID3DXEffect* effect = LoadEffect(c.effect);
  ASSERT_NE(effect, nullptr);
  // Clip space straight through, depth squeezed so the panel's swell stays in view.
  D3DXMATRIX wvp(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1);
  effect->SetMatrix("g_mWorldViewProjection", &wvp);
  effect->SetFloat("g_fFadeAmnt", c.fade);
  effect->SetFloat("g_fTime", 0);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const Vertex quad[6] = {{-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                          {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},  {1, -1, 0, 0, 0, -1, 1, 1}};
  device->BeginScene();
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  effect->BeginPass(0);
  device->SetTexture(0, picture);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex));
  effect->EndPass();
  effect->End();
  device->EndScene();
  device->SetTexture(0, nullptr);
  std::vector<uint32_t> pixels = ReadBackBuffer(device);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  EXPECT_NEAR(static_cast<int>((pixels[32 * 64 + 32] >> 8) & 255), c.expected, 6) << c.effect << " at fade " << c.fade;
}

// "Fade_at_0_5": the effect and the fade, "minus" for a negative one.
std::string FadeName(const testing::TestParamInfo<FadeCase>& info) {
  std::ostringstream fade;
  fade << std::abs(info.param.fade);
  std::string name = std::string(info.param.effect);
  name = name.substr(0, name.find('.')) + "_at_" + (info.param.fade < 0 ? "minus_" : "") + fade.str();
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Content, FadeTest, testing::ValuesIn(kFades), FadeName);

}  // namespace
