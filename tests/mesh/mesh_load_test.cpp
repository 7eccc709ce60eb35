// D3DXLoadMeshFromXW: the FVF, counts, numbers and subsets of hand-written files, the
// buffers it makes on the device, and one clear line for every kind of bad file.
#include <gtest/gtest.h>
#include <platform/report.h>

#include <cmath>

#include "binary_xfile.h"
#include "compressed_xfile.h"
#include "mesh_test.h"

namespace {

// Collects the lines reported while it is alive, so a test can check their text and number. The
// sink's lambda holds `this`, so the object has to stay where it was made, and it must exist
// before the load whose lines are wanted.
struct ReportCapture {
  ReportCapture() {
    SetReportSink([this](const std::string& line) { lines.push_back(line); });
  }
  // Takes the sink away again, because the lambda would otherwise point at a destroyed object when
  // a later test reports something.
  ~ReportCapture() { SetReportSink(nullptr); }
  std::vector<std::string> lines;
};

// One fixture file with what its contents should produce. The vertex count is the one after
// splitting, so it can be higher than the number of positions in the file.
struct FixtureCase {
  const char* file;
  DWORD fvf;
  DWORD vertices;
  DWORD faces;
};

using FixtureFiles = MeshCaseTest<FixtureCase>;

TEST_P(FixtureFiles, HaveTheFvfAndCountsOfTheirContents) {
  const FixtureCase& c = GetParam();
  ID3DXMesh* mesh = LoadFixture(c.file);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetFVF(), c.fvf);
  EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
  EXPECT_EQ(mesh->GetNumFaces(), c.faces);
  // Equality also shows that no D3DXMESH_32BIT was added: at most 24 vertices fit 16-bit indices.
  EXPECT_EQ(mesh->GetOptions(), DWORD(D3DXMESH_MANAGED));
}

INSTANTIATE_TEST_SUITE_P(Meshes, FixtureFiles,
                         testing::Values(FixtureCase{"quad.x", D3DFVF_XYZ | D3DFVF_TEX1, 4, 2},
                                         FixtureCase{"quad_normals.x", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 4, 2},
                                         FixtureCase{"cube.x", D3DFVF_XYZ, 8, 12},
                                         // Each corner has three face normals, so it is split into three vertices.
                                         FixtureCase{"cube_normals.x", D3DFVF_XYZ | D3DFVF_NORMAL, 24, 12},
                                         FixtureCase{"two_materials.x", D3DFVF_XYZ, 6, 4}),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                           // GoogleTest allows no dot in a test name, so the name is cut there:
                           // "quad_normals.x" becomes "quad_normals". Two fixtures therefore need
                           // different names before the dot.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// One vertex as D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 lays it out: position, normal, then one
// texture coordinate pair, eight floats or 32 bytes without padding. The order of the fields must
// stay that of the FVF, since the test casts buffer bytes to this type.
struct QuadVertex {
  float x, y, z, nx, ny, nz, u, v;
};

using LoadMeshFromX = MeshTest;

TEST_F(LoadMeshFromX, KeepsTheFilesPositionsTextureCoordinatesAndWinding) {
  ID3DXMesh* quad = LoadFixture("quad_normals.x");
  ASSERT_NE(quad, nullptr);
  // Checked before the cast below, which would read the wrong fields if the stride were not 32
  // bytes.
  ASSERT_EQ(quad->GetNumBytesPerVertex(), sizeof(QuadVertex));
  const QuadVertex expected[4] = {{-1.5f, -1.0f, 2.0f, 0, 0, -1, 0.1f, 0.9f},
                                  {-1.5f, 1.0f, 2.0f, 0, 0, -1, 0.1f, 0.3f},
                                  {1.5f, 1.0f, 2.0f, 0, 0, -1, 0.7f, 0.3f},
                                  {1.5f, -1.0f, 2.0f, 0, 0, -1, 0.7f, 0.9f}};
  // What reached the device's buffers, not only the mesh's own copy.
  ASSERT_EQ(device.vertexBuffers.size(), 1u);
  ASSERT_EQ(device.indexBuffers.size(), 1u);
  const auto* vertices = reinterpret_cast<const QuadVertex*>(device.vertexBuffers[0]->Bytes().data());
  // A comparison of bytes, with no tolerance: the floats have to come through bit for bit, and
  // even -0.0 in place of 0.0 would fail.
  EXPECT_EQ(std::memcmp(vertices, expected, sizeof expected), 0);
  const auto* indices = reinterpret_cast<const uint16_t*>(device.indexBuffers[0]->Bytes().data());
  // Two triangles fanned out from vertex 0. The first goes bottom left, top left, top right, which
  // is clockwise for a viewer looking along +z; a loader that reversed the winding would give
  // another list.
  EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));
}

// Walks the triangles through the index buffer instead of expecting a fixed vertex order, so it
// does not matter where the split copies are put. A vertex is six floats here: the position at 0
// to 2 and the normal at 3 to 5.
TEST_F(LoadMeshFromX, SplitsAVertexWhereAFaceGivesItAnotherNormal) {
  ID3DXMesh* cube = LoadFixture("cube_normals.x");
  ASSERT_NE(cube, nullptr);
  float* vertices = nullptr;
  uint16_t* indices = nullptr;
  ASSERT_EQ(cube->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices)), D3D_OK);
  // Reading the indices as uint16_t relies on the mesh having 16-bit indices, which its 24
  // vertices allow.
  ASSERT_EQ(cube->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices)), D3D_OK);
  // Every corner of a face carries that face's own normal, and positions stay the file's.
  const float faceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (DWORD face = 0; face < 12; ++face) {
    // Two triangles make one side of the cube, so triangles 4 and 5 both take entry 2, (-1, 0, 0).
    // This needs the mesh to keep the file's face order.
    const float* n = faceNormals[face / 2];
    for (int corner = 0; corner < 3; ++corner) {
      const float* v = vertices + indices[face * 3 + corner] * 6;
      // The corners are at plus or minus 1 on each axis, so the absolute values add up to exactly
      // 3.
      EXPECT_EQ(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]), 3.0f);
      EXPECT_EQ(v[3], n[0]);
      EXPECT_EQ(v[4], n[1]);
      EXPECT_EQ(v[5], n[2]);
      // The corner lies on the face's side of the cube.
      EXPECT_EQ(v[0] * n[0] + v[1] * n[1] + v[2] * n[2], 1.0f);
    }
  }
  // The first eight vertices are the file's own, in its order.
  EXPECT_EQ(vertices[6 * 6 + 0], 1.0f);
  // Vertex 6 starts at float 6 * 6 = 36, and its position in the file is (1, 1, 1).
  EXPECT_EQ(vertices[6 * 6 + 1], 1.0f);
  EXPECT_EQ(vertices[6 * 6 + 2], 1.0f);
  cube->UnlockIndexBuffer();
  cube->UnlockVertexBuffer();
}

// Builds one triangle token by token, with counts and indices in integer lists and coordinates in
// float lists. The normal faces give normal 0 to all three corners, so nothing is split and three
// vertices remain.
TEST_F(LoadMeshFromX, BinaryFilesLoadLikeText) {
  BinaryXFile x;
  x.Name("Mesh").Open();
  x.Integers({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0.5f});
  // One face, its corner count of 3, then the vertex indices 0, 1 and 2.
  x.Integers({1, 3, 0, 1, 2});
  x.Name("MeshNormals").Open().Integers({1}).Floats({0, 0, -1}).Integers({1, 3, 0, 0, 0}).Close();
  x.Close();
  folder.Write("binary.x", x.Bytes());
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(Load("binary.x", &mesh), D3D_OK);
  EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  EXPECT_EQ(mesh->GetNumVertices(), 3u);
  const float* vertices = reinterpret_cast<const float*>(device.vertexBuffers.at(0)->Bytes().data());
  // The third position is (1, 0, 0.5). With six floats a vertex, its z is float 2 * 6 + 2 = 14 and
  // its normal's z is float 17.
  EXPECT_EQ(vertices[2 * 6 + 2], 0.5f);
  EXPECT_EQ(vertices[2 * 6 + 5], -1.0f);
}

// Every corner brings a normal of its own: each vertex splits once per normal, however
// many there are (a search through a vertex's copies would make this quadratic).
TEST_F(LoadMeshFromX, AVertexSplitsOncePerNormalItIsGiven) {
  // 10000 faces on the same three vertices bring 30000 normals, so each vertex ends up with 10000
  // copies. The total stays below the 65536 vertices that 16-bit indices can tell apart.
  constexpr int kFaces = 10000;
  std::string text = "xof 0303txt 0032\nMesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n" + std::to_string(kFaces) + ";\n";
  for (int f = 0; f < kFaces; ++f) text += "3;0,1,2;,\n";
  text += "MeshNormals {\n" + std::to_string(3 * kFaces) + ";\n";
  // The normals run from (0, 0, 1) to (0, 0, 30000): one direction, different lengths. The
  // expected count holds only if they are told apart by the values as written; comparing them
  // after normalising would merge them.
  for (int n = 0; n < 3 * kFaces; ++n) text += "0;0;" + std::to_string(n + 1) + ";,\n";
  text += std::to_string(kFaces) + ";\n";
  // Face f takes normals 3f, 3f + 1 and 3f + 2, so no normal is used twice; face 2, for example,
  // takes 6, 7 and 8.
  for (int f = 0; f < kFaces; ++f)
    text += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," + std::to_string(3 * f + 2) + ";,\n";
  text += "}\n}\n";
  folder.Write("many_normals.x", text);
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(Load("many_normals.x", &mesh), D3D_OK);
  EXPECT_EQ(mesh->GetNumVertices(), 3u * kFaces);
}

TEST_F(LoadMeshFromX, FramesMoveTheirMeshes) {
  // The raw string begins right after the parenthesis because the header must be the first bytes
  // of the file; a line break before "xof" would spoil it.
  folder.Write("moved.x", R"(xof 0303txt 0032
Frame { FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;;  1; 3;0,1,2;;
    MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; } } })");
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(Load("moved.x", &mesh), D3D_OK);
  const float* v = reinterpret_cast<const float*>(device.vertexBuffers.at(0)->Bytes().data());
  // A quarter turn about z, then 10 along x: (1, 0, 0) goes to (10, 1, 0), its normal to (0, 1, 0).
  EXPECT_FLOAT_EQ(v[0], 10.0f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  // The normal's x shows that the translation is left out for normals: with the 10 added it could
  // not be 0.
  EXPECT_FLOAT_EQ(v[3], 0.0f);
  EXPECT_FLOAT_EQ(v[4], 1.0f);
  EXPECT_FLOAT_EQ(v[6 + 0], 9.0f);  // (0, 1, 0) goes to (9, 0, 0)
}

// Calls D3DXLoadMeshFromXW directly to get the adjacency and materials too, then follows one load
// through the attribute table, the recorded draws, the sorted indices, the material records and
// the adjacency. The faces are grouped by material, so face numbers in the mesh differ from those
// in the file.
TEST_F(LoadMeshFromX, SubsetZeroIsTheFirstMaterialsFacesDrawnOnce) {
  folder.CopyFixture("two_materials.x");
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  ID3DXBuffer* adjacency = nullptr;
  DWORD materialCount = 0;
  ASSERT_EQ(D3DXLoadMeshFromXW(L"two_materials.x", D3DXMESH_MANAGED, &device, &adjacency, &materials, nullptr,
                               &materialCount, &mesh),
            D3D_OK);
  Keep(mesh);
  D3DXATTRIBUTERANGE table[2];
  DWORD size = 0;
  // Without an array the call gives just the number of ranges. That number is checked before the
  // second call fills `table`, which has room for two.
  ASSERT_EQ(mesh->GetAttributeTable(nullptr, &size), D3D_OK);
  ASSERT_EQ(size, 2u);
  mesh->GetAttributeTable(table, &size);
  EXPECT_EQ(table[0].AttribId, 0u);
  EXPECT_EQ(table[0].FaceStart, 0u);
  EXPECT_EQ(table[0].FaceCount, 2u);
  EXPECT_EQ(table[1].FaceStart, 2u);

  ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
  ASSERT_EQ(device.draws.size(), 1u);
  const BufferDevice::Draw& draw = device.draws[0];
  EXPECT_EQ(draw.stream, device.vertexBuffers[0]);
  EXPECT_EQ(draw.indices, device.indexBuffers[0]);
  EXPECT_EQ(draw.stride, 12u);
  EXPECT_EQ(draw.fvf, DWORD(D3DFVF_XYZ));
  // Subset 0 uses vertices 1 to 5, but BufferDevice accepts a draw only with a lowest index of 0,
  // so the range runs from vertex 0 and counts 6.
  EXPECT_EQ(draw.numVertices, 6u);
  EXPECT_EQ(draw.startIndex, 0u);
  EXPECT_EQ(draw.primitives, 2u);
  // Subset 0 is the file's faces 1 and 3, in the file's order.
  const auto* indices = reinterpret_cast<const uint16_t*>(device.indexBuffers[0]->Bytes().data());
  EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), std::vector<uint16_t>({2, 1, 3, 4, 3, 5}));
  mesh->DrawSubset(1);
  // Subset 1 follows the two faces of subset 0, so it starts at index 2 * 3 = 6.
  EXPECT_EQ(device.draws.at(1).startIndex, 6u);
  // No face has attribute 7, so nothing may reach the device and the number of draws stays at 2.
  mesh->DrawSubset(7);
  EXPECT_EQ(device.draws.size(), 2u);

  ASSERT_EQ(materialCount, 2u);
  // The records lie inside the materials buffer, so they are read before its Release below. A
  // material without a texture has a null name, and the other name keeps the file's backslash.
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  EXPECT_EQ(records[0].MatD3D.Diffuse.r, 1.0f);
  EXPECT_EQ(records[0].pTextureFilename, nullptr);
  EXPECT_STREQ(records[1].pTextureFilename, "Textures\\blue.png");
  // Faces 0 and 1 of the file share the edge 1-2.
  const DWORD* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
  // The adjacency holds three DWORDs a face, one an edge: 4 * 3 * 4 = 48 bytes. Entry face * 3 + 0
  // is the edge between the face's first two corners, here 2 and 1.
  EXPECT_EQ(adjacency->GetBufferSize(), 4u * 3 * sizeof(DWORD));
  EXPECT_EQ(neighbours[0 * 3 + 0], 2u);  // sorted face 0 (file face 1) meets sorted face 2 (file face 0)
  materials->Release();
  adjacency->Release();
}

// Mesh options with the pool and index format that the device's buffers should then have. The name
// is there for the test's title.
struct PoolCase {
  const char* name;
  DWORD options;
  D3DPOOL pool;
  D3DFORMAT indexFormat;
};

using BufferPools = MeshCaseTest<PoolCase>;

TEST_P(BufferPools, FollowTheMeshOptions) {
  const PoolCase& c = GetParam();
  ASSERT_NE(LoadFixture("quad.x", c.options), nullptr);
  D3DVERTEXBUFFER_DESC vertexDesc;
  D3DINDEXBUFFER_DESC indexDesc;
  device.vertexBuffers.at(0)->GetDesc(&vertexDesc);
  device.indexBuffers.at(0)->GetDesc(&indexDesc);
  EXPECT_EQ(vertexDesc.Pool, c.pool);
  EXPECT_EQ(vertexDesc.FVF, DWORD(D3DFVF_XYZ | D3DFVF_TEX1));
  EXPECT_EQ(indexDesc.Pool, c.pool);
  EXPECT_EQ(indexDesc.Format, c.indexFormat);
  // The quad has 2 * 3 = 6 indices: 24 bytes at four bytes each, or 12 at two. The 32-bit case
  // shows that the option counts even for a mesh of four vertices.
  EXPECT_EQ(indexDesc.Size, c.indexFormat == D3DFMT_INDEX32 ? 24u : 12u);
}

INSTANTIATE_TEST_SUITE_P(Options, BufferPools,
                         testing::Values(PoolCase{"managed", D3DXMESH_MANAGED, D3DPOOL_MANAGED, D3DFMT_INDEX16},
                                         PoolCase{"managed_32bit", D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DPOOL_MANAGED,
                                                  D3DFMT_INDEX32},
                                         PoolCase{"systemmem", D3DXMESH_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DFMT_INDEX16},
                                         PoolCase{"default", 0, D3DPOOL_DEFAULT, D3DFMT_INDEX16}),
                         [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

using CreateMeshFVF = MeshTest;

// A 16-bit index reaches vertex 65535 at most, so with 70000 vertices the mesh must add
// D3DXMESH_32BIT by itself, both in the options it reports and in the buffer it creates.
TEST_F(CreateMeshFVF, MoreVerticesThan16BitIndicesReachMakeA32BitMesh) {
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, &device, &mesh), D3D_OK);
  Keep(mesh);
  EXPECT_EQ(mesh->GetOptions(), DWORD(D3DXMESH_MANAGED | D3DXMESH_32BIT));
  D3DINDEXBUFFER_DESC desc;
  device.indexBuffers.at(0)->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
}

TEST_F(LoadMeshFromX, AMissingFileIsNotFoundWithOneLine) {
  ReportCapture reports;
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(Load("Data\\nothing.x", &mesh), D3DERR_NOTFOUND);
  EXPECT_EQ(mesh, nullptr);
  // Comparing the whole vector demands exactly one line. The path is reported with a forward slash
  // although it was passed with a backslash.
  EXPECT_EQ(reports.lines, std::vector<std::string>({"quellbright: Data/nothing.x: no such file"}));
}

// The file itself is good and the device refuses the buffers, so the load has to pass on the
// device's own error code, leave the mesh null and report once.
TEST_F(LoadMeshFromX, BuffersTheDeviceCannotMakeFailTheLoad) {
  folder.CopyFixture("quad.x");
  ReportCapture reports;
  device.failBuffers = true;
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(Load("quad.x", &mesh), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(reports.lines.size(), 1u);
}

// A file that must be refused. The contents are a std::string because the binary and compressed
// ones contain zero bytes, at which a C string would end.
struct BadFile {
  const char* name;
  std::string bytes;
  const char* reason;  // a part of the reported reason
};

// Wraps a body in a text header and a single Mesh object. The "unclosed.x" case depends on the
// ending: cutting three characters removes exactly the line break, the brace and the last line
// break.
std::string TextMesh(const std::string& body) {
  return "xof 0303txt 0032\nMesh {\n" + body + "\n}\n";
}

// A valid triangle. Cases that append a bad section to it can fail only in that section, so the
// expected reason is clear.
const std::string kTriangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;";

std::vector<BadFile> BadFiles() {
  BinaryXFile truncatedList;
  // The list is written by hand because Floats() always writes a matching count. It announces nine
  // floats, 36 bytes, and four bytes follow.
  truncatedList.Name("Mesh").Open().Integers({3}).Word(7).Dword(9).Dword(0);
  BinaryXFile nan;
  nan.Name("Mesh").Open().Integers({3}).Floats({0, 0, 0, 1, 0, 0, 0, std::nanf(""), 0});
  BinaryXFile hugeName;
  // The name claims nearly 4 GB and has no bytes. The claim starts at offset 32, so adding the
  // length in 32 bits would wrap to 16 and look as if it fitted; the reader must not be fooled by
  // that.
  hugeName.Name("Mesh").Word(1).Dword(0xFFFFFFF0u);
  // Small enough for one block, so the offsets patched below are fixed: the plain size at 16, the
  // block's plain size at 20, its packed size at 22, "CK" at 24 and the deflate data from 26.
  const std::string packed = CompressedXFile(TextMesh(kTriangle));
  std::string corrupt = packed, noSignature = packed, lyingSize = packed, hugeBlock = packed;
  corrupt[26] = char(0xff);  // the first deflate bytes: a block type that does not exist
  noSignature[24] = 'X';
  // A plain size of 10, less than the block unpacks to. The explicit lengths here and in the next
  // line matter: without its length this literal would end at the first zero byte.
  lyingSize.replace(16, 4, std::string("\x0a\0\0\0", 4));
  // The bytes 40 9c are 0x9C40 = 40000 in little-endian order, above the 32768 bytes a block may
  // hold.
  hugeBlock.replace(20, 2, std::string("\x40\x9c", 2));
  // The frames are never closed either, so the expected reason also shows that the depth limit is
  // met before the end of the file is noticed.
  std::string deep = "xof 0303txt 0032\n";
  for (int i = 0; i < 100; ++i) deep += "Frame {";
  // In "compressed_short.x" five bytes follow the 16-byte header: four for the size and one where
  // a four-byte block header should be. In "transform_overflow.x" the matrix and the position are
  // both finite, but 1e38 * 10 = 1e39 is above the float maximum of about 3.4e38, so the
  // transformed position has to be checked as well.
  return {
      {"empty.x", "", "not a .X file"},
      {"short_header.x", "xof 0303t", "not a .X file"},
      {"png.x", "\x89PNG\r\n\x1a\n................", "not a .X file"},
      {"compressed_short.x", "xof 0303tzip0032 ....", "compressed .X: truncated block header"},
      {"compressed_cut.x", packed.substr(0, packed.size() - 5), "compressed .X: truncated block"},
      {"compressed_corrupt.x", corrupt, "is corrupt"},
      {"compressed_no_ck.x", noSignature, "does not start with \"CK\""},
      {"compressed_lying_size.x", lyingSize, "more than the header's size"},
      {"compressed_block_size.x", hugeBlock, "block size 40000 is not 1 to 32768"},
      {"float_size.x", "xof 0303txt 0016\n", "float size"},
      {"no_faces.x", TextMesh("3; 0;0;0;, 1;0;0;, 0;1;0;; 0;;"), "no mesh with faces"},
      {"no_mesh.x", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", "no mesh with faces"},
      {"truncated.x", "xof 0303txt 0032\nMesh {\n3; 0;0;0;, 1;0;0;,", "expected a vertex coordinate"},
      {"unclosed.x", TextMesh(kTriangle).substr(0, TextMesh(kTriangle).size() - 3), "expected a data object"},
      // A count larger than the list reads on into the faces until it meets the '}'.
      {"too_few_vertices.x", TextMesh("5; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;"),
       "expected a vertex coordinate, found '}'"},
      {"index_out_of_range.x", TextMesh("3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;;"), "vertex index 3 is out of range"},
      {"negative_index.x", TextMesh("3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,-1,2;;"), "vertex index -1 is out of range"},
      {"nan.x", TextMesh("3; 0;0;0;, nan;0;0;, 0;1;0;; 1; 3; 0,1,2;;"), "expected a vertex coordinate"},
      {"ind.x", TextMesh("3; 0;0;0;, -1.#IND00;0;0;, 0;1;0;; 1; 3; 0,1,2;;"), "not a number"},
      {"overflow.x", TextMesh("3; 0;0;0;, 1e39;0;0;, 0;1;0;; 1; 3; 0,1,2;;"), "not a finite number"},
      {"huge_count.x", TextMesh("4000000000; 0;0;0;"), "vertex count 4000000000 is over the limit"},
      {"two_corner_face.x", TextMesh("3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2; 0,1;;"), "fewer than 3 corners"},
      {"normal_faces.x", TextMesh(kTriangle + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }"),
       "normal face count 2 does not match"},
      {"normal_corners.x", TextMesh(kTriangle + " MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; }"),
       "normal face 0 has 4 corners"},
      {"normal_index.x", TextMesh(kTriangle + " MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; }"),
       "normal index 1 is out of range"},
      {"texcoord_count.x", TextMesh(kTriangle + " MeshTextureCoords { 2; 0;0;, 1;1;; }"),
       "texture coordinate count 2 does not match"},
      {"material_index.x", TextMesh(kTriangle + " MeshMaterialList { 1; 1; 3;; }"), "material index 3 is out"},
      {"transform_overflow.x",
       "xof 0303txt 0032\nFrame { FrameTransformMatrix { 1e38,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\nMesh {" +
           std::string("3; 0;0;0;, 10;0;0;, 0;1;0;; 1; 3; 0,1,2;; } }"),
       "beyond the float range"},
      {"deep.x", deep, "nested too deeply"},
      {"stray_byte.x", "xof 0303txt 0032\nMesh { 3; @ }", "unexpected character 0x40"},
      {"binary_truncated_list.x", truncatedList.Bytes(), "truncated number list"},
      {"binary_nan.x", nan.Bytes(), "vertex coordinate is not a finite number"},
      {"binary_huge_name.x", hugeName.Bytes(), "truncated name"},
      {"binary_unknown_token.x", BinaryXFile().Word(99).Bytes(), "unknown binary token 99"},
  };
}

TEST_F(LoadMeshFromX, BadFilesFailWithOneLineNamingTheFileAndTheReason) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    folder.Write(bad.name, bad.bytes);
    // Made anew for each file, so the count below belongs to this load alone.
    ReportCapture reports;
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(Load(bad.name, &mesh), D3DXERR_INVALIDDATA);
    EXPECT_EQ(mesh, nullptr);
    // The device is shared by the whole loop, so this holds only if no file so far got as far as
    // creating a vertex buffer: contents are refused before the device is used.
    EXPECT_TRUE(device.vertexBuffers.empty());
    // An ASSERT, because the checks below read lines[0].
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find(std::string(bad.name) + ": "), std::string::npos) << reports.lines[0];
    EXPECT_NE(reports.lines[0].find(bad.reason), std::string::npos) << reports.lines[0];
  }
}

// Answers as the recording device's factory does: it makes the objects itself.
class CountingFactory final : public IObjectFactory {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed numbers instead of a count: the factory lives on the test's stack and is never deleted
  // through Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, LPDIRECT3DTEXTURE9*) override { return E_NOTIMPL; }
  HRESULT CreateTextureFromFileEx(LPCWSTR, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR,
                                  D3DXIMAGE_INFO*, PALETTEENTRY*, LPDIRECT3DTEXTURE9*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateRenderToSurface(UINT, UINT, D3DFORMAT, BOOL, D3DFORMAT, LPD3DXRENDERTOSURFACE*) override {
    return E_NOTIMPL;
  }
  HRESULT LoadMeshFromX(LPCWSTR file, DWORD options, LPD3DXBUFFER*, LPD3DXBUFFER*, LPD3DXBUFFER*, DWORD*,
                        LPD3DXMESH*) override {
    // Notes the file name and options as they arrive, for example "Data\\sphere.X 544", and leaves
    // the output pointers alone.
    loads.push_back(NarrowString(file) + " " + std::to_string(options));
    // A success code other than the D3D_OK of an ordinary load, so the caller can tell that the
    // answer came from here.
    return S_FALSE;
  }
  HRESULT ComputeNormals(LPD3DXBASEMESH mesh, const DWORD*) override {
    // Keeps the bare pointer without a reference; the test uses it just to compare identities
    // while the mesh is alive.
    normalsOf.push_back(mesh);
    return S_FALSE;
  }
  HRESULT CreateEffectFromFile(LPCWSTR, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, LPD3DXEFFECTPOOL, LPD3DXEFFECT*,
                               LPD3DXBUFFER*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateSprite(LPD3DXSPRITE*) override { return E_NOTIMPL; }
  HRESULT CreateFont(INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD, LPCWSTR, LPD3DXFONT*) override {
    return E_NOTIMPL;
  }
  std::vector<std::string> loads;
  std::vector<LPD3DXBASEMESH> normalsOf;
};

TEST(LoadMeshFromXFactory, ADeviceWithAnObjectFactoryGetsTheCallsInstead) {
  CountingFactory factory;
  // Declared after the factory and so destroyed before it, since the device keeps a plain pointer
  // to the factory.
  BufferDevice device(&factory);
  ReportCapture reports;
  ID3DXMesh* loaded = nullptr;
  EXPECT_EQ(
      D3DXLoadMeshFromXW(L"Data\\sphere.X", D3DXMESH_MANAGED, &device, nullptr, nullptr, nullptr, nullptr, &loaded),
      S_FALSE);
  // D3DXMESH_MANAGED is 0x220, or 544. The test writes no such file, so the empty report below
  // also shows that D3DX did not look for it itself.
  EXPECT_EQ(factory.loads, std::vector<std::string>({"Data\\sphere.X 544"}));
  EXPECT_TRUE(reports.lines.empty());

  // D3DXComputeNormals asks the mesh's device.
  ID3DXMesh* mesh = nullptr;
  // Creating a mesh is not passed to the factory: the buffers come from the device as usual, hence
  // D3D_OK and not S_FALSE.
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, &device, &mesh), D3D_OK);
  EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), S_FALSE);
  EXPECT_EQ(factory.normalsOf, std::vector<LPD3DXBASEMESH>({mesh}));
  // Released by hand, as this test has no fixture to do it, and while the device is still alive.
  mesh->Release();
}

}  // namespace
