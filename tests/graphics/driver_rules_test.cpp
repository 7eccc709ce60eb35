// What real drivers refuse that llvmpipe's desktop GL lets pass, each on the context that
// refuses it, under the GL error guard:
// - the kept frame (pause, the F1 display) under forced multisampling, on OpenGL ES 3.0
//   as the browser build runs: ES and WebGL 2 forbid any blit into a multisampled
//   framebuffer;
// - Present into a window whose own framebuffer a driver makes multisampled: no scaled
//   blit may go there, on desktop GL either;
// - a framebuffer the driver finds incomplete: the device says so in one line and the
//   clear or draw into it fails, instead of the GL dropping it without a word.
#include <d3dx9.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <platform/device_control.h>
#include <platform/report.h>

#include <string>
#include <vector>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

constexpr UINT kWidth = 32, kHeight = 24;

struct ForcedSamples {
  explicit ForcedSamples(int samples) { ForceDeviceMultisampling(samples); }
  ~ForcedSamples() { ForceDeviceMultisampling(0); }
};

// The report lines said while it lives.
struct CapturedReports {
  CapturedReports() {
    SetReportSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~CapturedReports() { SetReportSink(nullptr); }
  std::vector<std::string> lines;
};

void UseDiffuseColour(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
}

// A picture with a diagonal edge, so that forced samples leave partial pixels on it.
void DrawEdgedPicture(IDirect3DDevice9* device) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1, 0);
  ScreenVertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xffe0c010, 0, 0},
                              {kWidth + 0.3f, -0.5f, 0.5f, 1, 0xffe0c010, 1, 0},
                              {-0.5f, kHeight + 0.7f, 0.5f, 1, 0xffe0c010, 0, 1}};
  device->SetFVF(kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
}

struct KeptFrameCase {
  const char* name;
  GlApi api;
  int samples;
};

class KeptFrame : public testing::TestWithParam<KeptFrameCase> {};

// The paused frame comes back as it was drawn, partial edge pixels and all.
TEST_P(KeptFrame, ComesBackAsItWasDrawn) {
  const ForcedSamples forced(GetParam().samples);
  GlTestContext context(kWidth, kHeight, GlErrorCheck::kFailTheTest, {GetParam().api});
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  UseDiffuseColour(device);
  DrawEdgedPicture(device);
  const std::vector<uint32_t> drawn = ReadBackBuffer(device);
  ASSERT_TRUE(KeepBackBuffer(device));
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1, 0);
  ASSERT_TRUE(RestoreBackBuffer(device));
  EXPECT_EQ(ReadBackBuffer(device), drawn);
  // And again after more drawing over it, as the display does every paused repaint.
  DrawScreenQuad(device, 0, 0, 8, 8, 0xffffffff);
  ASSERT_TRUE(RestoreBackBuffer(device));
  EXPECT_EQ(ReadBackBuffer(device), drawn);
}

INSTANTIATE_TEST_SUITE_P(Contexts, KeptFrame,
                         testing::Values(KeptFrameCase{"es30_four_samples", GlApi::kEs30, 4},
                                         KeptFrameCase{"es30_single_sample", GlApi::kEs30, 0},
                                         KeptFrameCase{"desktop_four_samples", GlApi::kDesktop33, 4}),
                         [](const testing::TestParamInfo<KeptFrameCase>& info) { return info.param.name; });

struct PresentCase {
  const char* name;
  UINT backBufferWidth, backBufferHeight;  // in a kWidth by kHeight window
};

class PresentIntoMultisampledWindow : public testing::TestWithParam<PresentCase> {};

// The window shows the back buffer: its left half red, its right half blue, whether the
// picture fills the window or is scaled into it.
TEST_P(PresentIntoMultisampledWindow, ShowsThePicture) {
  GlTestContext context(kWidth, kHeight, GlErrorCheck::kFailTheTest, {GlApi::kDesktop33, 4});
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  const PresentCase& param = GetParam();
  D3DPRESENT_PARAMETERS parameters = context.PresentParameters();
  parameters.BackBufferWidth = param.backBufferWidth;
  parameters.BackBufferHeight = param.backBufferHeight;
  ASSERT_EQ(device->Reset(&parameters), D3D_OK);
  UseDiffuseColour(device);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffff0000, 1, 0);
  DrawScreenQuad(device, float(param.backBufferWidth / 2), 0, float(param.backBufferWidth),
                 float(param.backBufferHeight), 0xff0000ff);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const std::vector<uint32_t> window = ReadWindow(kWidth, kHeight);
  ASSERT_EQ(window.size(), size_t(kWidth * kHeight));
  // Both pictures have the window's aspect, so they fill it.
  for (UINT y = 1; y + 1 < kHeight; y += 5) {
    EXPECT_EQ(window[y * kWidth + 2] & 0xffffff, 0xff0000u) << "left, row " << y;
    EXPECT_EQ(window[y * kWidth + kWidth - 3] & 0xffffff, 0x0000ffu) << "right, row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PresentIntoMultisampledWindow,
                         testing::Values(PresentCase{"window_size", kWidth, kHeight},
                                         PresentCase{"scaled_up", kWidth / 2, kHeight / 2}),
                         [](const testing::TestParamInfo<PresentCase>& info) { return info.param.name; });

// A render target whose texture the driver cannot attach (here its level made empty
// behind the device's back, as a driver may refuse a format or a sample count): the
// device names the fault once and fails the calls that would draw into it.
TEST(IncompleteFramebuffer, IsReportedAndItsDrawsFail) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
      D3D_OK);
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  ASSERT_NE(name, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  UseDiffuseColour(device);
  CapturedReports reports;
  ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1, 0), D3DERR_INVALIDCALL);
  ScreenVertex triangle[3] = {
      {0, 0, 0.5f, 1, 0xffffffff, 0, 0}, {8, 0, 0.5f, 1, 0xffffffff, 1, 0}, {0, 8, 0.5f, 1, 0xffffffff, 0, 1}};
  device->SetFVF(kScreenFvf);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("incomplete"), std::string::npos) << reports.lines[0];
  // The back buffer, complete, draws again.
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1, 0), D3D_OK);
  EXPECT_EQ(ReadBackBuffer(device)[0], 0xff00ff00u);
  backBuffer->Release();
  surface->Release();
  texture->Release();
}

}  // namespace
