// The graphics layer's count of its GL objects, which the soak test reads pass by pass:
// a device that made textures, render targets, depth buffers, buffers, programs and a
// kept frame, drew with them and presented gives back every object when it goes, so the
// count stands where it stood before it.
#include <d3dx9.h>
#include <gtest/gtest.h>
#include <platform/device_control.h>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

TEST(GlObjects, ADeviceGivesBackEveryObjectItMade) {
  const int64_t before = LiveGlObjects();
  {
    GlTestContext context(32, 32);
    IDirect3DDevice9* device = context.Device();
    ASSERT_NE(device, nullptr) << context.Error();
    IDirect3DTexture9 *picture = nullptr, *target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ID3DXRenderToSurface* renderToSurface = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 16, 16, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &renderToSurface), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vertices, nullptr),
              D3D_OK);

    renderToSurface->BeginScene(level, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff204060, 1, 0);
    DrawScreenQuad(device, 0, 0, 8, 8, 0xffffffff);
    renderToSurface->EndScene(D3DX_FILTER_NONE);
    device->BeginScene();
    device->SetTexture(0, target);
    DrawScreenQuad(device, 0, 0, 16, 16, 0xffffffff);
    device->SetTexture(0, picture);
    DrawScreenQuad(device, 16, 16, 32, 32, 0xffffffff);
    device->SetTexture(0, nullptr);
    device->EndScene();
    EXPECT_TRUE(KeepBackBuffer(device));
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RestoreBackBuffer(device));
    EXPECT_GT(LiveGlObjects(), before) << LiveGlObjectsByKind();

    vertices->Release();
    level->Release();
    renderToSurface->Release();
    target->Release();
    picture->Release();
  }
  EXPECT_EQ(LiveGlObjects(), before) << LiveGlObjectsByKind();
}

}  // namespace
