// The eleven meshes through D3DXLoadMeshFromXW: each loads with the vertex format and size
// the scenes are built around, faces outward, and the few places the scenes aim at are there.
#include <cmath>
#include <cstring>

#include "content_fixture.h"

namespace {

struct Point {
  float x, y, z;
};
Point operator-(Point a, Point b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point Cross(Point a, Point b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A loaded mesh's vertices and triangles, read back through its buffers.
struct MeshData {
  std::vector<Point> positions, normals;
  std::vector<std::pair<float, float>> texcoords;
  std::vector<uint32_t> indices;
};

MeshData Read(ID3DXMesh* mesh) {
  MeshData data;
  DWORD stride = mesh->GetNumBytesPerVertex();
  bool hasNormals = mesh->GetFVF() & D3DFVF_NORMAL;
  void* vertices = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices), D3D_OK);
  for (DWORD i = 0; i < mesh->GetNumVertices(); ++i) {
    const float* v = reinterpret_cast<const float*>(static_cast<const char*>(vertices) + i * stride);
    data.positions.push_back({v[0], v[1], v[2]});
    if (hasNormals) data.normals.push_back({v[3], v[4], v[5]});
    data.texcoords.push_back({v[hasNormals ? 6 : 3], v[hasNormals ? 7 : 4]});
  }
  mesh->UnlockVertexBuffer();
  void* indices = nullptr;
  EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices), D3D_OK);
  bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i) {
    data.indices.push_back(wide ? static_cast<const uint32_t*>(indices)[i] : static_cast<const uint16_t*>(indices)[i]);
  }
  mesh->UnlockIndexBuffer();
  return data;
}

// Six times the enclosed volume; positive when the faces that run clockwise, seen from
// outside, are the outside (Direct3D's front faces).
float SignedVolume(const MeshData& data) {
  double sum = 0;
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    Point a = data.positions[data.indices[i]], b = data.positions[data.indices[i + 1]],
          c = data.positions[data.indices[i + 2]];
    sum += Dot(a, Cross(b - a, c - a));
  }
  return static_cast<float>(sum);
}

// Whether p is enclosed: how often a ray from it straight up crosses the surface.
bool Encloses(const MeshData& data, Point p) {
  int crossings = 0;
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    Point a = data.positions[data.indices[i]], b = data.positions[data.indices[i + 1]],
          c = data.positions[data.indices[i + 2]];
    // Where the vertical line through p meets the triangle's plane, by barycentric weights in xz.
    float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::fabs(d) < 1e-9f) continue;
    float wb = ((p.x - a.x) * (c.z - a.z) - (c.x - a.x) * (p.z - a.z)) / d;
    float wc = ((b.x - a.x) * (p.z - a.z) - (p.x - a.x) * (b.z - a.z)) / d;
    if (wb < 0 || wc < 0 || wb + wc > 1) continue;
    crossings += a.y + wb * (b.y - a.y) + wc * (c.y - a.y) > p.y;
  }
  return crossings % 2 == 1;
}

struct MeshCase {
  const char* file;
  DWORD fvf;
  DWORD minFaces;
  Point low, high;  // expected bounds
  float tolerance;
  bool closed;
};

constexpr DWORD kWithNormals = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, kWithout = D3DFVF_XYZ | D3DFVF_TEX1;

// Sizes as the scenes need them: the panel covers the view at 0.84 × 0.62, the sphere's
// layers enclose scene 13's camera, the ring's hole takes the tunnel camera, and so on.
const MeshCase kMeshes[] = {
    {"kebab_for_you.X", kWithNormals, 512, {-96, -96, 0}, {96, 96, 0}, 0.01f, false},
    {"sphere.X", kWithNormals, 500, {-50, -50, -50}, {50, 50, 50}, 0.5f, true},
    {"ring.X", kWithNormals, 500, {-440, -440, -45}, {440, 440, 45}, 12, true},
    {"tsunami.X", kWithNormals, 500, {-140, -100, -140}, {140, 0, 140}, 12, true},
    {"faen_til_mas_da.X", kWithNormals, 1000, {-72, -34, -72}, {72, 34, 72}, 12, true},
    {"sykt_stor_kebab.X", kWithout, 100, {-100, 0, -100}, {100, 56, 100}, 4, true},
    {"fy_faen_ass.X", kWithNormals, 5000, {-440, -64, -440}, {440, 130, 440}, 35, false},
    {"head.X", kWithNormals, 2000, {-118, -192, -140}, {118, 194, 140}, 15, true},
    {"hot_teen.X", kWithNormals, 1000, {-25, -33, -10}, {25, 32, 9}, 3, true},
    {"pemmick.X", kWithNormals, 1000, {-30, 0, -20}, {30, 102, 10}, 4, true},
    {"orlenk.X", kWithNormals, 1000, {-46, -62, -34}, {46, 62, 31}, 4, true},
};

class MeshFileTest : public ContentTest, public testing::WithParamInterface<MeshCase> {};

TEST_P(MeshFileTest, LoadsWithItsFormatSizeAndOutwardFaces) {
  const MeshCase& c = GetParam();
  ID3DXMesh* mesh = LoadMesh(c.file);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetFVF(), c.fvf);
  EXPECT_GE(mesh->GetNumFaces(), c.minFaces);
  MeshData data = Read(mesh);
  Point low = data.positions[0], high = data.positions[0];
  for (Point p : data.positions) {
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  for (auto [got, want] : {std::pair{low.x, c.low.x},
                           {low.y, c.low.y},
                           {low.z, c.low.z},
                           {high.x, c.high.x},
                           {high.y, c.high.y},
                           {high.z, c.high.z}}) {
    EXPECT_NEAR(got, want, c.tolerance);
  }
  for (auto [u, v] : data.texcoords) EXPECT_TRUE(std::isfinite(u) && std::isfinite(v));
  if (c.closed) {
    EXPECT_GT(SignedVolume(data), 0) << "faces turned inward";
  }
}

INSTANTIATE_TEST_SUITE_P(Content, MeshFileTest, testing::ValuesIn(kMeshes), [](const auto& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
});

TEST_F(ContentTest, PanelFacesTheCameraWithThePictureUpright) {
  MeshData panel = Read(LoadMesh("kebab_for_you.X"));
  for (size_t i = 0; i < panel.positions.size(); ++i) {
    Point p = panel.positions[i];
    EXPECT_NEAR(panel.texcoords[i].first, (p.x + 96) / 192, 1e-4f);
    EXPECT_NEAR(panel.texcoords[i].second, (96 - p.y) / 192, 1e-4f);
    EXPECT_NEAR(panel.normals[i].z, -1, 1e-4f);
  }
  for (size_t i = 0; i < panel.indices.size(); i += 3) {
    Point a = panel.positions[panel.indices[i]], b = panel.positions[panel.indices[i + 1]],
          c = panel.positions[panel.indices[i + 2]];
    ASSERT_LT(Cross(b - a, c - a).z, 0) << "triangle " << i / 3 << " is not clockwise seen from -z";
  }
}

TEST_F(ContentTest, PanelJustCoversTheViewAtTheUsualPanelScale) {
  // Scale 0.84 × 0.62 at z = 10.25, seen from z = -20 through a 126-degree, 4:3 projection.
  MeshData panel = Read(LoadMesh("kebab_for_you.X"));
  float halfWidth = 0, halfHeight = 0;
  for (Point p : panel.positions)
    halfWidth = std::fmax(halfWidth, std::fabs(p.x)), halfHeight = std::fmax(halfHeight, std::fabs(p.y));
  float viewHalfHeight = 30.25f * std::tan(0.35f * 3.14159265f), viewHalfWidth = viewHalfHeight * 4 / 3;
  EXPECT_GE(halfWidth * 0.84f, viewHalfWidth);
  EXPECT_GE(halfHeight * 0.62f, viewHalfHeight);
  EXPECT_LT(halfWidth * 0.84f, viewHalfWidth * 1.05f) << "much of the picture would fall outside the view";
  EXPECT_LT(halfHeight * 0.62f, viewHalfHeight * 1.05f) << "much of the picture would fall outside the view";
}

TEST_F(ContentTest, IslandHasItsLandingPlaceAndSinksUnderTheWaterAtItsEdge) {
  MeshData island = Read(LoadMesh("fy_faen_ass.X"));
  // Scene 18's head comes down at world (-18, 1, -102), the island scaled by 0.3.
  float nearest = 1e9f, height = 0;
  for (Point p : island.positions) {
    float d = std::hypot(p.x + 60, p.z + 340);
    if (d < nearest) nearest = d, height = p.y;
  }
  EXPECT_NEAR(height * 0.3f, 1.0f, 0.3f);
  // Its edge lies under the water (world -15).
  for (Point p : island.positions) {
    if (std::fmax(std::fabs(p.x), std::fabs(p.z)) > 430) {
      EXPECT_LT(p.y * 0.3f, -15);
    }
  }
}

TEST_F(ContentTest, FigureEnclosesSceneSeventeensCameraAtBackdropScale) {
  // The backdrop copy is scaled by 20 and the camera circles at radius 120, height 0.
  MeshData figure = Read(LoadMesh("hot_teen.X"));
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785398f;
    EXPECT_TRUE(Encloses(figure, {6.5f * std::cos(a), 0, 6.5f * std::sin(a)})) << "angle " << a;
  }
}

}  // namespace
