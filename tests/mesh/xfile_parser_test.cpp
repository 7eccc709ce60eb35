// The .X parser on hand-written files: the file's own numbers come out untouched, text and
// binary files read alike, compressed or not, frames flatten into transforms.
#include "xfile/xfile_parser.h"

#include <gtest/gtest.h>

#include "binary_xfile.h"
#include "compressed_xfile.h"
#include "mesh_test_files.h"

namespace {

// The quad of data/quad.x, written in the binary flavour with 32- or 64-bit floats.
std::string BinaryQuad(int floatBits) {
  // The calls follow the order in which a mesh's data is read: vertex count, positions, face
  // count, each face's corner count and indices, then the nested texture coordinates before the
  // mesh closes.
  BinaryXFile x(floatBits);
  x.Name("Mesh").Name("Quad").Open();
  x.Integers({4}).Floats({-1.5f, -1.0f, 2.0f, -1.5f, 1.0f, 2.0f, 1.5f, 1.0f, 2.0f, 1.5f, -1.0f, 2.0f});
  // One face, of 4 corners, using vertices 0 to 3.
  x.Integers({1, 4, 0, 1, 2, 3});
  x.Name("MeshTextureCoords").Open().Integers({4}).Floats({0.1f, 0.9f, 0.1f, 0.3f, 0.7f, 0.3f, 0.7f, 0.9f}).Close();
  x.Close();
  return x.Bytes();
}

// All the inputs meet the same expected numbers, so a flavour, float width or block size that
// changes the result fails here. A failed ASSERT leaves the whole test, and the inputs after it
// are not tried.
TEST(XFileParser, TextAndBinaryQuadsGiveTheFilesOwnNumbers) {
  // Blocks of 40 bytes: each compressed block refers back into the one before.
  for (const std::string& bytes :
       {ReadTestFile("quad.x"), BinaryQuad(32), BinaryQuad(64), CompressedXFile(ReadTestFile("quad.x")),
        CompressedXFile(ReadTestFile("quad.x"), 40), CompressedXFile(BinaryQuad(32), 40)}) {
    XFileScene scene = ParseXFile(bytes);
    ASSERT_EQ(scene.meshes.size(), 1u);
    const XFileMesh& mesh = scene.meshes[0];
    const float positions[4][3] = {{-1.5f, -1.0f, 2.0f}, {-1.5f, 1.0f, 2.0f}, {1.5f, 1.0f, 2.0f}, {1.5f, -1.0f, 2.0f}};
    const float texcoords[4][2] = {{0.1f, 0.9f}, {0.1f, 0.3f}, {0.7f, 0.3f}, {0.7f, 0.9f}};
    ASSERT_EQ(mesh.positions.size(), 4u);
    ASSERT_EQ(mesh.texcoords.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // Equality is exact on purpose: decimal text and 64-bit floats must both arrive at the very
      // float the literal gives.
      EXPECT_EQ(mesh.positions[i].x, positions[i][0]);
      EXPECT_EQ(mesh.positions[i].y, positions[i][1]);
      EXPECT_EQ(mesh.positions[i].z, positions[i][2]);
      EXPECT_EQ(mesh.texcoords[i].u, texcoords[i][0]);
      EXPECT_EQ(mesh.texcoords[i].v, texcoords[i][1]);
    }
    // Corners of all faces lie in one flat list, and faceSizes tells how many belong to each face.
    EXPECT_EQ(mesh.faceSizes, std::vector<uint32_t>({4}));
    EXPECT_EQ(mesh.faceCorners, std::vector<uint32_t>({0, 1, 2, 3}));
    // The quad has neither normals nor a material list, and the parser must leave these tables
    // empty, not fill in defaults.
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_TRUE(mesh.faceMaterials.empty());
  }
}

TEST(XFileParser, ACompressedFileOfManyFullBlocksReadsAsItsPlainSelf) {
  std::string text = "xof 0303txt 0032\nMesh {\n6000;\n";
  // Positions vary with i, so misplaced data shows: vertex 2999 is (89.25, 30, -1.5). Each vector
  // ends in its own semicolon, then a comma, or after the last one a semicolon that closes the
  // array.
  for (int i = 0; i < 6000; ++i)
    text += std::to_string(i % 97) + ".25;" + std::to_string(i / 97) + ";-1.5;" + (i < 5999 ? "," : ";");
  text += "\n1;\n3; 0, 2999, 5999;;\n}\n";
  ASSERT_GT(text.size(), 2 * 32768u);  // three blocks, two of them full
  const XFileScene plain = ParseXFile(text), compressed = ParseXFile(CompressedXFile(text));
  ASSERT_EQ(compressed.meshes.size(), 1u);
  ASSERT_EQ(compressed.meshes[0].positions.size(), 6000u);
  // These vertices lie near the start, about 44 KB in and at the end of the vertex text, so each
  // falls in a different 32 KB block.
  for (size_t i : {size_t(0), size_t(2999), size_t(5999)}) {
    EXPECT_EQ(compressed.meshes[0].positions[i].x, plain.meshes[0].positions[i].x) << i;
    EXPECT_EQ(compressed.meshes[0].positions[i].y, plain.meshes[0].positions[i].y) << i;
  }
  EXPECT_EQ(compressed.meshes[0].faceCorners, std::vector<uint32_t>({0, 2999, 5999}));
}

TEST(XFileParser, NormalsKeepTheirOwnTableAndCornerIndices) {
  XFileScene scene = ParseXFile(ReadTestFile("cube_normals.x"));
  const XFileMesh& mesh = scene.meshes.at(0);
  ASSERT_EQ(mesh.normals.size(), 6u);
  EXPECT_EQ(mesh.normals[2].x, -1.0f);
  ASSERT_EQ(mesh.normalCorners.size(), 24u);
  // Face 5's last corner, entry 23 of 24, uses normal 5: the indices run corner by corner, four to
  // a face.
  EXPECT_EQ(mesh.normalCorners[4 * 5 + 3], 5u);
}

TEST(XFileParser, FramesMultiplyTheirTransformsInnermostFirst) {
  // Inner's matrix comes after its mesh, so a transform applied while the mesh is being read would
  // miss it. The last mesh's name starts with a digit and holds a hyphen, yet must read as a name.
  const std::string text = R"(xof 0303txt 0032
Frame Outer {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Frame Inner {
    Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;  1; 3;0,1,2;; }
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
  }
}
Mesh 3DSMesh-1 { 3; 0;0;0;, 1;0;0;, 0;1;0;;  1; 3;0,1,2;; })";
  XFileScene scene = ParseXFile(text);
  ASSERT_EQ(scene.meshes.size(), 2u);
  // Translate by 5, then scale by 2: the translation row becomes 10.
  EXPECT_EQ(scene.meshes[0].transform[0], 2.0f);
  // Element 12 starts the fourth row, which holds the translation. Multiplying in the opposite
  // order would leave 5 here.
  EXPECT_EQ(scene.meshes[0].transform[12], 10.0f);
  // The mesh outside the frames keeps the default transform, so nothing of Outer may linger after
  // its closing brace.
  EXPECT_EQ(scene.meshes[1].transform, XFileMesh().transform);
}

TEST(XFileParser, SkipsTemplatesUnknownObjectsReferencesAndComments) {
  // Skipping has to balance nested braces, as in AnimationSet, or the mesh after it would be lost.
  // Neither Inner nor SomeReference is defined in this text.
  const std::string text = R"(xof 0303txt 0032
# a comment
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
Header { 1; 0; 1; }
AnimationSet Walk { Animation { { Inner } AnimationKey { 2; 1; 0; 3; 0.0, 0.0, 0.0;;; } } }
Mesh {  // another comment
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  1; 3;0,1,2;;
  VertexDuplicationIndices { 3; 3; 0, 1, 2; }
  { SomeReference }
})";
  XFileScene scene = ParseXFile(text);
  ASSERT_EQ(scene.meshes.size(), 1u);
  EXPECT_EQ(scene.meshes[0].positions.size(), 3u);
}

TEST(XFileParser, MaterialListsResolveReferencesAndRepeatTheirLastIndex) {
  XFileScene two = ParseXFile(ReadTestFile("two_materials.x"));
  const XFileMesh& mesh = two.meshes.at(0);
  EXPECT_EQ(mesh.faceMaterials, std::vector<uint32_t>({1, 0, 1, 0}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[0].diffuse[0], 1.0f);
  EXPECT_EQ(mesh.materials[1].diffuse[2], 1.0f);
  EXPECT_EQ(mesh.materials[1].textureFilename, "Textures\\blue.png");

  XFileScene short_list = ParseXFile(R"(xof 0303txt 0032
Mesh { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;  3; 3;0,1,2;, 3;1,3,2;, 3;0,2,3;;
  MeshMaterialList { 3; 2; 2, 1;; } })");
  // Three faces but only two indices, 2 and 1: the third face takes the last one given, 1.
  EXPECT_EQ(short_list.meshes.at(0).faceMaterials, std::vector<uint32_t>({2, 1, 1}));
}

}  // namespace
