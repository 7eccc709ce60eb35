// The mesh operations the loader's callers use: CloneMeshFVF, D3DXComputeNormals,
// GenerateAdjacency and OptimizeInplace, on hand-written files and small built meshes.
#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "mesh_test.h"

namespace {

// Builds small meshes or loads fixtures, runs one operation or a chain of them, then reads the
// result back through the mesh's locks and, in places, through the recording device's draws. A
// view holds both locks for as long as it lives, so the tests put it in a block that ends before
// the next operation on the mesh. Neighbour lists have three entries per face, one per edge, and
// the constant here marks an edge with no neighbour. Expected values come from geometry that can
// be worked out by hand.
constexpr DWORD kNone = 0xFFFFFFFF;

struct Float3 {
  float x, y, z;
  // Exact comparison, meant for positions that are copied and not recomputed; computed normals go
  // through ExpectNear.
  bool operator==(const Float3&) const = default;
};

// Reads and writes a mesh through its own lock calls.
class MeshView {
 public:
  // Both buffers stay locked until the destructor runs, and the pointers handed out are good only
  // until then.
  explicit MeshView(ID3DXMesh* mesh) : mesh_(mesh) {
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices_));
    mesh->LockIndexBuffer(0, &indices_);
  }
  ~MeshView() {
    mesh_->UnlockIndexBuffer();
    mesh_->UnlockVertexBuffer();
  }
  // Steps by the mesh's own vertex size, so the same view works with or without normals and
  // texture coordinates.
  float* Vertex(DWORD v) { return reinterpret_cast<float*>(vertices_ + v * mesh_->GetNumBytesPerVertex()); }
  Float3 Position(DWORD v) { return {Vertex(v)[0], Vertex(v)[1], Vertex(v)[2]}; }
  // Floats 3 to 5 are a normal only if the format has one; in a mesh with XYZ and TEX1 they would
  // begin with the texture coordinates.
  Float3 Normal(DWORD v) { return {Vertex(v)[3], Vertex(v)[4], Vertex(v)[5]}; }
  // The option flag decides the width. Reading 16-bit indices as 32-bit ones would join two into
  // one number and run past the end.
  DWORD Index(DWORD i) {
    return (mesh_->GetOptions() & D3DXMESH_32BIT) ? static_cast<DWORD*>(indices_)[i] : static_cast<WORD*>(indices_)[i];
  }
  void SetIndex(DWORD i, DWORD value) {
    if (mesh_->GetOptions() & D3DXMESH_32BIT)
      static_cast<DWORD*>(indices_)[i] = value;
    else
      static_cast<WORD*>(indices_)[i] = static_cast<WORD>(value);
  }

 private:
  ID3DXMesh* mesh_;
  BYTE* vertices_ = nullptr;
  void* indices_ = nullptr;
};

// Takes three indices per face and, if given, one attribute per face. The caller gets the
// reference and must release it or pass it to Keep.
ID3DXMesh* MakeMesh(IDirect3DDevice9* device, const std::vector<Float3>& positions, const std::vector<DWORD>& indices,
                    const std::vector<DWORD>& attributes = {}) {
  ID3DXMesh* mesh = nullptr;
  DWORD faces = static_cast<DWORD>(indices.size() / 3);
  // A function that returns a value cannot use ASSERT_EQ, so a failure here is recorded and the
  // code goes on.
  EXPECT_EQ(D3DXCreateMeshFVF(faces, static_cast<DWORD>(positions.size()), D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh),
            D3D_OK);
  {
    // The block ends the view, and with it both locks, before the attribute buffer is locked.
    MeshView view(mesh);
    for (DWORD v = 0; v < positions.size(); ++v) std::memcpy(view.Vertex(v), &positions[v], sizeof(Float3));
    for (DWORD i = 0; i < indices.size(); ++i) view.SetIndex(i, indices[i]);
  }
  if (!attributes.empty()) {
    DWORD* data = nullptr;
    mesh->LockAttributeBuffer(0, &data);
    std::copy(attributes.begin(), attributes.end(), data);
    mesh->UnlockAttributeBuffer();
  }
  return mesh;
}

std::vector<DWORD> Adjacency(ID3DXMesh* mesh, float epsilon) {
  // Entry face * 3 + k is the neighbour across the edge from corner k to the next one, with edge 2
  // running back to corner 0.
  std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
  EXPECT_EQ(mesh->GenerateAdjacency(epsilon, adjacency.data()), D3D_OK);
  return adjacency;
}

// The unit normal of a cube corner's three faces averaged with equal weights. Weighting by
// area instead would tilt it, since each quad's fan diagonal gives its corners unequal area.
Float3 CubeCornerNormal(const Float3& p) {
  // Holds for corners at plus or minus 1, which lie sqrt 3 from the centre: (1, 1, -1) gives about
  // (0.577, 0.577, -0.577).
  float s = 1.0f / std::sqrt(3.0f);
  return {p.x * s, p.y * s, p.z * s};
}

void ExpectNear(const Float3& a, const Float3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
}

struct NormalsCase {
  const char* file;
  bool withAdjacency;
  bool smooth;  // corner normals (position / sqrt 3) rather than each face's own
};

using ComputeNormals = MeshCaseTest<NormalsCase>;

TEST_P(ComputeNormals, AverageTheFacesAtEachVertexByTheirAngle) {
  const NormalsCase& c = GetParam();
  ID3DXMesh* mesh = LoadFixture(c.file);
  ASSERT_NE(mesh, nullptr);
  if (!(mesh->GetFVF() & D3DFVF_NORMAL)) {
    // The clone takes over the local pointer, so the steps below work on a mesh that has room for
    // normals.
    ASSERT_EQ(mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, &device, &mesh), D3D_OK);
    Keep(mesh);
  }
  // Neighbours are found by position, not by index, so the split copies of a cube corner can be
  // joined again.
  std::vector<DWORD> adjacency = Adjacency(mesh, 1e-6f);
  ASSERT_EQ(D3DXComputeNormals(mesh, c.withAdjacency ? adjacency.data() : nullptr), D3D_OK);
  {
    MeshView view(mesh);
    for (DWORD face = 0; face < mesh->GetNumFaces(); ++face) {
      Float3 p[3], n[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = view.Position(view.Index(face * 3 + k));
        n[k] = view.Normal(view.Index(face * 3 + k));
      }
      // The face's outward axis: the coordinate its three corners share.
      auto shared = [](float a, float b, float c) { return a == b && b == c ? a : 0.0f; };
      // For (-1, -1, -1), (-1, 1, -1) and (1, 1, -1) only z agrees, which gives (0, 0, -1). As the
      // cube is centred on the origin, the shared value is already the outward unit normal.
      Float3 axis = {shared(p[0].x, p[1].x, p[2].x), shared(p[0].y, p[1].y, p[2].y), shared(p[0].z, p[1].z, p[2].z)};
      for (int k = 0; k < 3; ++k) ExpectNear(n[k], c.smooth ? CubeCornerNormal(p[k]) : axis);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cubes, ComputeNormals,
                         testing::Values(NormalsCase{"cube.x", false, true},
                                         // Split corners keep their faces' normals...
                                         NormalsCase{"cube_normals.x", false, false},
                                         // ...unless adjacency joins them.
                                         NormalsCase{"cube_normals.x", true, true}),
                         [](const testing::TestParamInfo<NormalsCase>& info) {
                           // cube_normals.x appears twice and GoogleTest needs unique names, hence
                           // the suffix for the case with adjacency.
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name + (info.param.withAdjacency ? "_with_adjacency" : "");
                         });

using MeshOperations = MeshTest;

TEST_F(MeshOperations, ComputeNormalsNeedsANormalInTheVertexFormat) {
  ID3DXMesh* mesh = Keep(MakeMesh(&device, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}));
  // There is no slot to write a normal to, and the call must not add one; the caller clones the
  // mesh first.
  EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeNormals(nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(MeshOperations, CloneMeshFVFKeepsPositionsTextureCoordinatesAndFacesAndZeroesNewNormals) {
  ID3DXMesh* quad = LoadFixture("quad.x");
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(quad->CloneMeshFVF(quad->GetOptions(), quad->GetFVF() | D3DFVF_NORMAL, &device, &clone), D3D_OK);
  Keep(clone);
  EXPECT_EQ(clone->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(clone->GetOptions(), quad->GetOptions());
  // 12 bytes of position, 12 of normal and 8 of texture coordinates.
  EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
  {
    MeshView from(quad), to(clone);
    for (DWORD v = 0; v < 4; ++v) {
      EXPECT_EQ(to.Position(v), from.Position(v));
      EXPECT_EQ(to.Normal(v), (Float3{0, 0, 0}));
      // The new normal goes between position and texture coordinates, so these move from floats 3
      // and 4 to 6 and 7. A plain copy of the vertex bytes would put them into the normal.
      EXPECT_EQ(to.Vertex(v)[6], from.Vertex(v)[3]);
      EXPECT_EQ(to.Vertex(v)[7], from.Vertex(v)[4]);
    }
    for (DWORD i = 0; i < 6; ++i) EXPECT_EQ(to.Index(i), from.Index(i));
  }
  ID3DXMesh* refused = nullptr;
  // Already transformed positions are refused, and the output pointer must stay null.
  EXPECT_EQ(quad->CloneMeshFVF(0, D3DFVF_XYZRHW, &device, &refused), D3DERR_INVALIDCALL);
  EXPECT_EQ(refused, nullptr);
}

TEST_F(MeshOperations, GenerateAdjacencyPairsFacesSharingAnEdge) {
  ID3DXMesh* quad = LoadFixture("quad.x");
  // Faces (0 1 2) and (0 2 3) share the edge 0-2: edge 2 of the first, edge 0 of the second.
  EXPECT_EQ(Adjacency(quad, 0.0f), std::vector<DWORD>({kNone, kNone, 1, 0, kNone, kNone}));
}

TEST(GenerateAdjacency, CountsPositionsWithinEpsilonAsTheSame) {
  struct {
    float gap;
    float epsilon;
    bool neighbours;
  } cases[] = {{0, 0, true}, {5e-7f, 0, false}, {5e-7f, 1e-6f, true}, {2e-6f, 1e-6f, false}};
  // The gap is added to 1, where floats are about 1.2e-7 apart, so 5e-7 survives as roughly
  // 4.8e-7: not zero, yet below 1e-6.
  for (const auto& c : cases) {
    BufferDevice device;
    // Two triangles with their own vertices; the second's first two lie `gap` from the
    // first's last two.
    ID3DXMesh* mesh =
        MakeMesh(&device, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1 + c.gap, 0, 0}, {0, 1 + c.gap, 0}, {1, 1, 0}},
                 {0, 1, 2, 3, 4, 5});
    std::vector<DWORD> expected = {kNone, kNone, kNone, kNone, kNone, kNone};
    // The first triangle's edge 1 runs from (0, 1, 0) to (1, 0, 0) and the second's edge 0 runs
    // back along it, hence entries 1 and 0 * 3 + 3.
    if (c.neighbours) expected[1] = 1, expected[3] = 0;
    EXPECT_EQ(Adjacency(mesh, c.epsilon), expected) << "gap " << c.gap << ", epsilon " << c.epsilon;
    mesh->Release();
  }
}

// Vertices packed far closer than epsilon all join the first one, so every edge collapses
// to a point and no face has a neighbour (comparing every pair of them would be quadratic).
TEST_F(MeshOperations, GenerateAdjacencyJoinsACrowdOfCloseVertices) {
  constexpr DWORD kVertices = 60000;
  std::vector<Float3> positions;
  std::vector<DWORD> indices;
  for (DWORD v = 0; v < kVertices; ++v) {
    // The last vertex lies about 6e-8 from the first, well inside the epsilon of 1e-6.
    positions.push_back({v * 1e-12f, 0, 0});
    indices.push_back(v);
  }
  ID3DXMesh* mesh = Keep(MakeMesh(&device, positions, indices));
  std::vector<DWORD> adjacency = Adjacency(mesh, 1e-6f);
  // 20000 faces with three edges each give 60000 entries, the same number as the vertices, and
  // each must be without a neighbour.
  EXPECT_EQ(std::count(adjacency.begin(), adjacency.end(), kNone), long(kVertices));
}

// A 16 by 16 grid of quads in shuffled order, two attributes, and a vertex no face uses.
struct Grid {
  static constexpr int kSide = 16;
  std::vector<Float3> positions;
  std::vector<DWORD> indices, attributes;

  Grid() {
    for (int y = 0; y <= kSide; ++y)
      for (int x = 0; x <= kSide; ++x) positions.push_back({float(x), float(y), 0});
    // Vertex 289, after the 17 * 17 grid points. No triangle refers to it, so the optimiser has
    // something to drop.
    positions.push_back({99, 99, 99});
    std::vector<std::array<DWORD, 3>> triangles;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // A row has 17 vertices. For x = 2, y = 1 the corners are a = 19, b = 20, c = 36 and d =
        // 37.
        DWORD a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
        triangles.push_back({a, c, d});
        triangles.push_back({a, d, b});
      }
    // The fixed seed repeats the same shuffle from run to run, so the cache figures stay
    // comparable.
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(7));
    for (size_t t = 0; t < triangles.size(); ++t) {
      indices.insert(indices.end(), triangles[t].begin(), triangles[t].end());
      // Both triangles of a quad start at corner a and so share an attribute. As 17 is odd, the
      // parity of a is that of x + y, which makes a chequerboard.
      attributes.push_back(triangles[t][0] % 2);
    }
  }
};

float CacheMissRatio(ID3DXMesh* mesh) {
  MeshView view(mesh);
  // meshoptimizer takes unsigned int indices, so 16-bit ones are widened first.
  std::vector<unsigned int> indices(mesh->GetNumFaces() * 3);
  for (DWORD i = 0; i < indices.size(); ++i) indices[i] = view.Index(i);
  // The average number of vertices transformed per triangle with a simulated cache of 16 entries;
  // 3 means that no vertex was ever reused, and lower is better.
  return meshopt_analyzeVertexCache(indices.data(), indices.size(), mesh->GetNumVertices(), 16, 0, 0).acmr;
}

TEST_F(MeshOperations, OptimizeVertexCacheKeepsTheSameTrianglesInACacheFriendlyOrder) {
  Grid grid;
  ID3DXMesh* mesh = Keep(MakeMesh(&device, grid.positions, grid.indices, grid.attributes));
  const DWORD faces = mesh->GetNumFaces();
  // Must be taken before the optimisation, since it describes the faces in their present order.
  std::vector<DWORD> adjacency = Adjacency(mesh, 1e-6f);
  const float missesBefore = CacheMissRatio(mesh);

  std::vector<DWORD> adjacencyOut(faces * 3), faceRemap(faces);
  ID3DXBuffer* vertexRemap = nullptr;
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency.data(), adjacencyOut.data(), faceRemap.data(),
                                  &vertexRemap),
            D3D_OK);
  ASSERT_EQ(mesh->GetNumFaces(), faces);
  EXPECT_EQ(mesh->GetNumVertices(), grid.positions.size() - 1);  // the unused vertex went
  EXPECT_LT(CacheMissRatio(mesh), missesBefore * 0.75f);

  // Sorted as a copy, because the checks below still need faceRemap in its own order.
  std::vector<DWORD> oldFaces = faceRemap;
  std::sort(oldFaces.begin(), oldFaces.end());
  for (DWORD f = 0; f < faces; ++f) ASSERT_EQ(oldFaces[f], f);  // a permutation
  const DWORD* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
  ASSERT_EQ(vertexRemap->GetBufferSize(), mesh->GetNumVertices() * sizeof(DWORD));
  {
    MeshView view(mesh);
    // Both remaps lead from new to old: entry v names the vertex that v was before, and faceRemap
    // does the same for faces.
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) EXPECT_EQ(view.Position(v), grid.positions[remap[v]]);
    for (DWORD face = 0; face < faces; ++face)
      for (int k = 0; k < 3; ++k)  // same corners in the same order, so the same winding
        EXPECT_EQ(view.Position(view.Index(face * 3 + k)), grid.positions[grid.indices[faceRemap[face] * 3 + k]]);
  }
  // Sorted by attribute, one range each, and the remapped adjacency is the new mesh's own.
  DWORD ranges = 0;
  mesh->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 2u);
  // Epsilon 0 is enough because the grid's coordinates are whole numbers and are copied exactly.
  EXPECT_EQ(adjacencyOut, Adjacency(mesh, 0.0f));
  // The device's buffers hold the optimised mesh.
  mesh->DrawSubset(0);
  ASSERT_EQ(device.draws.size(), 1u);
  {
    MeshView view(mesh);
    const std::vector<BYTE>& sent = device.draws[0].stream->Bytes();
    EXPECT_EQ(std::memcmp(sent.data(), view.Vertex(0), mesh->GetNumVertices() * 12), 0);
    // The 289 vertices fit 16-bit indices, and a vertex is 12 bytes of position.
    const auto* sentIndices = reinterpret_cast<const WORD*>(device.draws[0].indices->Bytes().data());
    for (DWORD i = 0; i < faces * 3; ++i) ASSERT_EQ(sentIndices[i], view.Index(i));
  }
  vertexRemap->Release();
}

// A hub shared by more triangles than the cache order can afford keeps the file's order.
TEST_F(MeshOperations, OptimizeKeepsTheOrderOfAFanAroundACrowdedHub) {
  constexpr DWORD kTriangles = 1000;
  std::vector<Float3> positions = {{0, 0, 0}};
  std::vector<DWORD> indices;
  for (DWORD t = 0; t <= kTriangles; ++t) {
    // 6.28 falls just short of a full turn, so the last rim point does not land on the first and
    // the fan stays open.
    float a = t * 6.28f / kTriangles;
    positions.push_back({std::cos(a), std::sin(a), 0});
    // The point just added has index t + 1, as the hub is 0, so t = 1 gives (0 1 2). The first
    // pass has no earlier rim point to connect to.
    if (t > 0) indices.insert(indices.end(), {0, t, t + 1});
  }
  ID3DXMesh* mesh = Keep(MakeMesh(&device, positions, indices));
  std::vector<DWORD> faceRemap(kTriangles);
  // Input adjacency and the other outputs are optional and may be null.
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr, faceRemap.data(), nullptr), D3D_OK);
  for (DWORD f = 0; f < kTriangles; ++f) ASSERT_EQ(faceRemap[f], f);
  EXPECT_EQ(mesh->GetNumVertices(), positions.size());
}

TEST_F(MeshOperations, RefuseContradictoryFlagsAndIndicesOutOfRange) {
  ID3DXMesh* mesh = Keep(MakeMesh(&device, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}));
  std::vector<DWORD> adjacency(3);
  // Each flag asks for a different face order, so the two together are refused.
  EXPECT_EQ(
      mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER, nullptr, nullptr, nullptr, nullptr),
      D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->GenerateAdjacency(-1.0f, adjacency.data()), D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->GenerateAdjacency(0.0f, nullptr), D3DERR_INVALIDCALL);
  {
    MeshView view(mesh);
    // Valid indices are 0 to 2. This comes after the argument checks above, so that those fail for
    // their own reason and not for this one.
    view.SetIndex(2, 3);  // a vertex the mesh does not have
  }
  EXPECT_EQ(mesh->GenerateAdjacency(0.0f, adjacency.data()), D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

// What the program does with every mesh it loads: add normals when the file has none,
// then adjacency with epsilon 1e-6 and a vertex-cache optimisation.
TEST_F(MeshOperations, TheLoadWithNormalsSequenceLeavesACubeWithSmoothNormalsDrawnInOneCall) {
  ID3DXMesh* loaded = LoadFixture("cube.x");
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(loaded->CloneMeshFVF(loaded->GetOptions(), loaded->GetFVF() | D3DFVF_NORMAL, &device, &mesh), D3D_OK);
  Keep(mesh);
  // Runs while the cube still has 8 shared vertices, so each normal averages the three faces that
  // meet there.
  ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), D3D_OK);
  std::vector<DWORD> adjacency = Adjacency(mesh, 1e-6f);
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency.data(), nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(mesh->GetNumFaces(), 12u);
  EXPECT_EQ(mesh->GetNumVertices(), 8u);
  {
    MeshView view(mesh);
    // The optimiser may have reordered the vertices, so each normal is checked against its own
    // vertex's position and not against a fixed list.
    for (DWORD v = 0; v < 8; ++v) ExpectNear(view.Normal(v), CubeCornerNormal(view.Position(v)));
  }
  ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].primitives, 12u);
  EXPECT_EQ(device.draws[0].fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  EXPECT_EQ(device.draws[0].stride, 24u);
}

}  // namespace
