// Forced multisampling by readback: with 4 samples a pixel a triangle's edge pixels take
// the share of their samples it covers, in the back buffer as both readbacks see it and
// in a render target read back or sampled, again after each new drawing; with none
// forced every pixel is all or nothing, as before.
#include <d3dx9.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <platform/device_control.h>
#include <platform/report.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

constexpr UINT kSize = 32;

// Sets the forced sample count for the devices made while it lives.
struct ForcedSamples {
  explicit ForcedSamples(int samples) { ForceDeviceMultisampling(samples); }
  ~ForcedSamples() { ForceDeviceMultisampling(0); }
};

// Draws a triangle of `color` over the upper-left half of a square target: its edge
// runs through the pixels on the diagonal x + y = kSize - 1.
void DrawHalf(IDirect3DDevice9* device, D3DCOLOR color) {
  const float far = kSize - 0.5f;
  ScreenVertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 1, color, 0, 0},
                              {far + 0.37f, -0.5f, 0.5f, 1, color, 1, 0},
                              {-0.5f, far + 0.37f, 0.5f, 1, color, 0, 1}};
  device->SetFVF(kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
}

// How many pixels of the green channel lie strictly between none and all; fails if a
// pixel off the diagonal band is not all or nothing, or one in it is not a share of
// `samples` samples.
int Partial(const std::vector<uint32_t>& pixels, int samples) {
  int partial = 0;
  for (UINT y = 0; y < kSize; ++y)
    for (UINT x = 0; x < kSize; ++x) {
      const int green = Channel(pixels[y * kSize + x], 'g');
      const int diagonal = int(x + y) - int(kSize - 1);
      if (diagonal < -1 || diagonal > 1) {
        EXPECT_EQ(green, diagonal < 0 ? 255 : 0) << "pixel " << x << ", " << y;
        continue;
      }
      if (green == 0 || green == 255) continue;
      ++partial;
      const double share = green / 255.0 * samples;
      EXPECT_NEAR(share, std::round(share), 0.05) << "pixel " << x << ", " << y;
    }
  return partial;
}

class MultisampleTest : public ::testing::TestWithParam<int> {
 protected:
  ForcedSamples forced{GetParam()};
  GlTestContext context{kSize, kSize};
  IDirect3DDevice9* device = context.Device();

  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  }

  // The edge's partial pixels expected: some with samples, none without.
  void ExpectEdge(const std::vector<uint32_t>& pixels, const char* what) {
    ASSERT_EQ(pixels.size(), size_t(kSize * kSize)) << what;
    const int partial = Partial(pixels, GetParam() ? GetParam() : 1);
    if (GetParam())
      EXPECT_GE(partial, int(kSize / 2)) << what;
    else
      EXPECT_EQ(partial, 0) << what;
  }
};

TEST_P(MultisampleTest, BackBufferEdgesTakeTheirCoveredShare) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
  device->BeginScene();
  DrawHalf(device, 0xff00ff00);
  device->EndScene();
  ExpectEdge(ReadBackBuffer(device), "GetRenderTargetData");
  ASSERT_TRUE(BeginBackBufferReadback(device));
  UINT width = 0, height = 0;
  std::vector<uint8_t> bgra;
  ASSERT_TRUE(FinishBackBufferReadback(device, width, height, bgra));
  std::vector<uint32_t> pixels(bgra.size() / 4);
  std::memcpy(pixels.data(), bgra.data(), bgra.size());
  ExpectEdge(pixels, "asynchronous readback");
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_P(MultisampleTest, TargetsShowEachNewDrawingWhenSampled) {
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ID3DXRenderToSurface* renderToSurface = nullptr;
  ASSERT_EQ(
      D3DXCreateTexture(device, kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
      D3D_OK);
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  ASSERT_EQ(D3DXCreateRenderToSurface(device, kSize, kSize, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &renderToSurface),
            D3D_OK);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // Twice, a new colour each time: the second sampling must see the second drawing.
  for (D3DCOLOR color : {0xff00ff00u, 0xffffffffu}) {
    ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
    DrawHalf(device, color);
    ASSERT_EQ(renderToSurface->EndScene(0), D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
    device->BeginScene();
    DrawScreenQuad(device, 0, 0, kSize, kSize, 0xffffffff);
    device->EndScene();
    device->SetTexture(0, nullptr);
    const std::vector<uint32_t> shown = ReadBackBuffer(device);
    ExpectEdge(shown, "the target drawn as a texture");
    EXPECT_EQ(shown[0], color);
    ExpectEdge(ReadSurface(device, surface), "the target read back");
  }
  renderToSurface->Release();
  surface->Release();
  texture->Release();
}

// More samples than any GL offers: one line says so, and the device draws with the most it has.
TEST(Multisample, MoreSamplesThanTheGLOffersGetOneLineAndTheMost) {
  std::vector<std::string> reports;
  SetReportSink([&](const std::string& line) { reports.push_back(line); });
  {
    ForcedSamples forced(1024);
    GlTestContext context(kSize, kSize);
    IDirect3DDevice9* device = context.Device();
    ASSERT_NE(device, nullptr) << context.Error();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
    device->BeginScene();
    DrawHalf(device, 0xff00ff00);
    device->EndScene();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    EXPECT_GE(Partial(ReadBackBuffer(device), most), most > 1 ? int(kSize / 2) : 0);
  }
  SetReportSink(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("1024 samples"), std::string::npos) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(Samples, MultisampleTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? std::to_string(info.param) + "Samples" : std::string("NoneForced");
                         });

}  // namespace
