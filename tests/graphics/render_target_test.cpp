// Render targets: a picture drawn through ID3DXRenderToSurface and then drawn as a texture
// stands upright, Clear and culling behave as in the back buffer, and EndScene gives the
// back buffer back with its viewport.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

// Draws into a 16 by 16 texture through ID3DXRenderToSurface, then checks it with ReadSurface or
// by drawing it onto the 32 by 32 back buffer. The sizes differ so that a viewport left over from
// the other target shows. SetUp builds the texture, then its level 0 surface, then the helper from
// that surface's description. Each test brackets its target drawing with the helper's BeginScene
// and EndScene and reads the surface after EndScene.
constexpr UINT kBackBuffer = 32, kTarget = 16;

class RenderTargetTest : public ::testing::Test {
 protected:
  GlTestContext context{kBackBuffer, kBackBuffer};
  IDirect3DDevice9* device = context.Device();
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ID3DXRenderToSurface* renderToSurface = nullptr;

  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    ASSERT_EQ(D3DXCreateTexture(device, kTarget, kTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                &texture),
              D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    ASSERT_EQ(
        D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16, &renderToSurface),
        D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }
  // Runs even when an assertion stopped SetUp halfway, so a pointer may still be null. It comes
  // before context is destroyed, so these references are given up while the device still exists.
  void TearDown() override {
    if (renderToSurface) renderToSurface->Release();
    if (surface) surface->Release();
    if (texture) texture->Release();
  }
};

TEST_F(RenderTargetTest, TargetDrawnThenShownStandsUpright) {
  // Into the target: red top half, green bottom half, with its own depth buffer.
  ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
  DrawScreenQuad(device, 0, 0, kTarget, kTarget / 2, 0xffff0000);
  DrawScreenQuad(device, 0, kTarget / 2, kTarget, kTarget, 0xff00ff00);
  // Taken before EndScene, which puts the back buffer's viewport back. The null viewport given to
  // BeginScene has to mean the whole target.
  D3DVIEWPORT9 inside;
  device->GetViewport(&inside);
  ASSERT_EQ(renderToSurface->EndScene(0), D3D_OK);
  EXPECT_EQ(inside.Width, kTarget);
  EXPECT_EQ(inside.Height, kTarget);

  std::vector<uint32_t> target = ReadSurface(device, surface);
  ASSERT_EQ(target.size(), size_t(kTarget * kTarget));
  // Row 1 is near the top and row 14 near the bottom; an upside-down target would swap their
  // colours.
  EXPECT_EQ(target[1 * kTarget + 8], 0xffff0000u);
  EXPECT_EQ(target[14 * kTarget + 8], 0xff00ff00u);

  // Then onto the back buffer as a texture, v = 0 at the top.
  D3DVIEWPORT9 outside;
  device->GetViewport(&outside);
  EXPECT_EQ(outside.Width, kBackBuffer);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTexture(0, texture);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
  device->BeginScene();
  DrawScreenQuad(device, 0, 0, kBackBuffer, kBackBuffer, 0xffffffff);
  device->EndScene();
  device->SetTexture(0, nullptr);
  std::vector<uint32_t> shown = ReadBackBuffer(device);
  // Two screen rows show one texel row: row 2 samples (2 + 0.5) / 32 * 16 = 1.25, texel row 1, and
  // row 29 samples 14.75, texel row 14, the rows checked in the target.
  EXPECT_EQ(shown[2 * kBackBuffer + 16], 0xffff0000u);
  EXPECT_EQ(shown[29 * kBackBuffer + 16], 0xff00ff00u);
}

TEST_F(RenderTargetTest, CullingIsTheSameInATarget) {
  // GL's y axis runs opposite to Direct3D's, and flipping a picture to make up for it reverses its
  // winding. The cull mode must still follow the winding as Direct3D's screen coordinates give it.
  const ScreenVertex counterClockwise[3] = {
      {16, 16, 0.5f, 1, 0xff00ff00, 0, 0}, {16, 0, 0.5f, 1, 0xff00ff00, 0, 0}, {0, 16, 0.5f, 1, 0xff00ff00, 0, 0}};
  for (D3DCULL mode : {D3DCULL_CCW, D3DCULL_CW}) {
    device->SetRenderState(D3DRS_CULLMODE, mode);
    ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1, 0);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counterClockwise, sizeof(ScreenVertex));
    renderToSurface->EndScene(0);
    // (12, 12) is inside the triangle, as 24 > 16. D3DCULL_CCW removes the triangle and leaves the
    // clear colour; D3DCULL_CW keeps it.
    uint32_t pixel = ReadSurface(device, surface)[12 * kTarget + 12];
    EXPECT_EQ(pixel, mode == D3DCULL_CCW ? 0xff000000u : 0xff00ff00u) << "cull " << mode;
  }
}

TEST_F(RenderTargetTest, TargetsKeepAlphaAndRefuseLocks) {
  ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40102030, 1, 0);
  renderToSurface->EndScene(0);
  // A8R8G8B8 stores alpha, so the 0x40 comes back, where the X8R8G8B8 back buffer would read 0xff.
  EXPECT_EQ(ReadSurface(device, surface)[0], 0x40102030u);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  // The scene was already closed above, so this second EndScene has none to end and must be
  // refused.
  EXPECT_EQ(renderToSurface->EndScene(0), D3DERR_INVALIDCALL);
}

}  // namespace
