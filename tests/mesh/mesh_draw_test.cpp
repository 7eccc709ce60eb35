// A loaded quad drawn through the real OpenGL device: its winding faces the camera under
// the default culling, and a managed mesh still draws after a device Reset.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include "gl_test_context.h"
#include "mesh_test_files.h"

namespace {

constexpr unsigned kSize = 64;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// The quad of quad_normals.x spans x -1.5..1.5, y -1..1 at z = 2; this puts it in the middle
// of the screen at depth 0.5, covering pixels 8..55 across and 16..47 down.
const D3DMATRIX kProjection = {{{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1}}};
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

std::vector<uint32_t> DrawQuad(IDirect3DDevice9* device, ID3DXMesh* quad, D3DCULL cull) {
  device->SetTransform(D3DTS_WORLD, &kIdentity);
  device->SetTransform(D3DTS_VIEW, &kIdentity);
  device->SetTransform(D3DTS_PROJECTION, &kProjection);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, cull);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);  // the vertex colour: white
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
  device->BeginScene();
  EXPECT_EQ(quad->DrawSubset(0), D3D_OK);
  device->EndScene();
  return ReadBackBuffer(device);
}

uint32_t At(const std::vector<uint32_t>& pixels, unsigned x, unsigned y) {
  return pixels.at(y * kSize + x);
}

TEST(MeshDraw, AQuadFromAFileFacesTheCameraAndSurvivesAReset) {
  GlTestContext context(kSize, kSize);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  ScratchFolder folder;
  folder.CopyFixture("quad_normals.x");
  ID3DXMesh* quad = nullptr;
  ASSERT_EQ(D3DXLoadMeshFromXW(L"quad_normals.x", D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &quad),
            D3D_OK);

  std::vector<uint32_t> pixels = DrawQuad(device, quad, D3DCULL_CCW);
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 32, 32), kWhite);
  EXPECT_EQ(At(pixels, 9, 17), kWhite);
  EXPECT_EQ(At(pixels, 54, 46), kWhite);
  EXPECT_EQ(At(pixels, 4, 32), kBlack);
  EXPECT_EQ(At(pixels, 60, 32), kBlack);
  EXPECT_EQ(At(pixels, 32, 8), kBlack);
  EXPECT_EQ(At(pixels, 32, 56), kBlack);

  // Clockwise seen from the camera: culling clockwise faces hides it.
  EXPECT_EQ(At(DrawQuad(device, quad, D3DCULL_CW), 32, 32), kBlack);

  D3DPRESENT_PARAMETERS parameters = context.PresentParameters();
  ASSERT_EQ(device->Reset(&parameters), D3D_OK);
  EXPECT_EQ(At(DrawQuad(device, quad, D3DCULL_CCW), 32, 32), kWhite);
  quad->Release();
}

}  // namespace
