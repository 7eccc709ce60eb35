// Indexed mesh draws near and outside the view: the device leaves out a draw only when
// it could not have written a pixel, reads the box of the vertices the call names, and
// sees the buffer's new contents after a rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

constexpr UINT kSize = 32;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// A square of half-size `half` at (x, y, z), facing the camera, as four vertices.
std::vector<SceneVertex> Square(float x, float y, float z, float half) {
  return {{x - half, y + half, z, 0, 0, -1, 0, 0},
          {x + half, y + half, z, 0, 0, -1, 1, 0},
          {x - half, y - half, z, 0, 0, -1, 0, 1},
          {x + half, y - half, z, 0, 0, -1, 1, 1}};
}

class OffscreenDrawTest : public ::testing::Test {
 protected:
  GlTestContext context{kSize, kSize};
  IDirect3DDevice9* device = context.Device();
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;

  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    // Fov 90 degrees: at depth z the view spans -z to z across and down.
    D3DMATRIX projection = PerspectiveMatrix(3.14159265f / 2, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(SceneVertex), 0, kSceneFvf, D3DPOOL_MANAGED, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    const WORD quad[6] = {0, 1, 2, 2, 1, 3};
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    indices->Unlock();
  }
  void TearDown() override {
    if (vertices) vertices->Release();
    if (indices) indices->Release();
  }

  // Fills the vertex buffer with two squares, one after the other.
  void Fill(const std::vector<SceneVertex>& first, const std::vector<SceneVertex>& second) {
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, first.data(), 4 * sizeof(SceneVertex));
    std::memcpy(static_cast<char*>(data) + 4 * sizeof(SceneVertex), second.data(), 4 * sizeof(SceneVertex));
    vertices->Unlock();
  }

  // Draws the square starting at vertex `base` on black and returns the lit pixels.
  int LitPixelsOfSquareAt(INT base) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
    device->BeginScene();
    device->SetFVF(kSceneFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(SceneVertex));
    device->SetIndices(indices);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, base, 0, 4, 0, 2);
    device->EndScene();
    const std::vector<uint32_t> pixels = ReadBackBuffer(device);
    return int(std::count(pixels.begin(), pixels.end(), kWhite));
  }
};

struct Placement {
  const char* name;
  float x, y, z, half;
  bool seen;
};

const Placement kPlacements[] = {
    {"in_front", 0, 0, 10, 2, true},
    {"across_the_left_edge", -10, 0, 10, 2, true},
    {"corners_outside_on_every_side", 0, 0, 10, 50, true},
    {"across_the_top_edge", 0, 9.5f, 10, 1, true},
    {"left_of_the_view", -30, 0, 10, 2, false},
    {"above_the_view", 0, 30, 10, 2, false},
    {"behind_the_eye", 0, 0, -10, 2, false},
    {"beyond_the_far_plane", 0, 0, 200, 2, false},
};

class PlacementTest : public OffscreenDrawTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, WritesPixelsExactlyWhenInView) {
  const Placement& p = GetParam();
  Fill(Square(p.x, p.y, p.z, p.half), Square(p.x, p.y, p.z, p.half));
  if (p.seen)
    EXPECT_GT(LitPixelsOfSquareAt(0), 0);
  else
    EXPECT_EQ(LitPixelsOfSquareAt(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenDrawTest, BaseVertexIndexPicksTheVerticesWhoseBoxIsTested) {
  Fill(Square(-30, 0, 10, 2), Square(0, 0, 10, 2));  // the first out of view, the second in it
  EXPECT_EQ(LitPixelsOfSquareAt(0), 0);
  EXPECT_GT(LitPixelsOfSquareAt(4), 0);
}

TEST_F(OffscreenDrawTest, ARewrittenBufferIsTestedAgain) {
  Fill(Square(-30, 0, 10, 2), Square(-30, 0, 10, 2));
  EXPECT_EQ(LitPixelsOfSquareAt(0), 0);
  Fill(Square(0, 0, 10, 2), Square(0, 0, 10, 2));
  EXPECT_GT(LitPixelsOfSquareAt(0), 0);
}

}  // namespace
