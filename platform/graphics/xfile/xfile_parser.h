// xfile_parser.h — reads the meshes of a .X file (text or binary) into plain arrays.
//
// Use: XFileScene scene = ParseXFile(bytes); each XFileMesh holds the file's own numbers,
// untouched: positions, polygons as the file lists them (corner order kept), the normal
// table with its own per-corner indices, one texture coordinate per position, the
// per-face material numbers and the materials. Frames are flattened: each mesh carries the
// product of the FrameTransformMatrix of its frames, innermost first (row vectors), for the
// caller to apply.
//
// Every count, index and number is checked as it is read: indices within their tables,
// finite numbers, counts under the limits below, matching per-face tables. A fault throws
// XFileError with the reason; arrays grow only with data actually present in the file,
// so a lying count cannot make it allocate more than the file's size warrants.
// Compressed files (tzip, bzip) are inflated first (xfile_inflate.h). Not read: animations,
// skinning, vertex colours, effect instances.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xfile_tokens.h"

struct XFloat3 {
  float x, y, z;
};
struct XFloat2 {
  float u, v;
};
using XMatrix = std::array<float, 16>;  // row-major, row vectors

inline constexpr uint32_t kXFileMaxVertices = 1u << 22;
inline constexpr uint32_t kXFileMaxFaces = 1u << 22;
inline constexpr uint32_t kXFileMaxCornersPerFace = 1024;
inline constexpr uint32_t kXFileMaxMaterials = 65536;  // in the whole file
inline constexpr int kXFileMaxNesting = 64;

struct XFileMaterial {
  float diffuse[4] = {};
  float power = 0;
  float specular[3] = {};
  float emissive[3] = {};
  std::string textureFilename;
};

struct XFileMesh {
  std::vector<XFloat3> positions;
  std::vector<uint32_t> faceSizes;      // corners of each face
  std::vector<uint32_t> faceCorners;    // position indices, face after face
  std::vector<XFloat3> normals;         // empty when the mesh has no MeshNormals
  std::vector<uint32_t> normalCorners;  // normal indices, laid out as faceCorners
  std::vector<XFloat2> texcoords;       // empty, or one per position
  std::vector<uint32_t> faceMaterials;  // empty, or one per face
  std::vector<XFileMaterial> materials;
  XMatrix transform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct XFileScene {
  std::vector<XFileMesh> meshes;
};

XFileScene ParseXFile(std::string_view bytes);
