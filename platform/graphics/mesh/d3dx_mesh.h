// d3dx_mesh.h — the D3DX mesh: a CPU copy of vertices, faces and face attributes, mirrored
// into a vertex and an index buffer made through the public IDirect3DDevice9 interface.
//
// Use: fill a MeshGeometry (DescribeFvf gives the vertex layout) and hand it to
// CreateMeshFromGeometry, which makes the device buffers (managed pool for
// D3DXMESH_MANAGED, so the mesh outlives a device Reset; 16-bit indices unless
// D3DXMESH_32BIT or more than 65535 vertices). The CPU copy is what every mesh operation
// reads; each Unlock sends it to the device again. Faces are kept sorted by attribute by
// the loader and the optimiser, so DrawSubset is one DrawIndexedPrimitive per subset.
// The same mesh works on the OpenGL device and on a test's recording device.
//
// Not provided: progressive or skinned meshes, vertex declarations beyond FVF codes with
// an XYZ position, vertex splitting between subsets.
#pragma once

#include <d3dx9.h>

#include <vector>

// The largest meshes made; a file that needs more is refused.
inline constexpr DWORD kMaxMeshVertices = 1u << 23;
inline constexpr DWORD kMaxMeshFaces = 1u << 23;

// "No neighbour" in an adjacency array.
inline constexpr DWORD kNoNeighbour = 0xFFFFFFFF;

// Three numbers as one hash-map key: a grid cell, a triangle's corners.
struct TripleKey {
  int64_t a, b, c;
  bool operator==(const TripleKey&) const = default;
};
struct TripleKeyHash {
  size_t operator()(const TripleKey& key) const {
    uint64_t h = static_cast<uint64_t>(key.a) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(key.b) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<uint64_t>(key.c) * 0x165667B19E3779F9ull + (h >> 32);
    return static_cast<size_t>(h);
  }
};

// Where each FVF component sits in a vertex, in bytes; -1 when it is absent.
struct FvfLayout {
  DWORD stride = 0;
  int normal = -1;
  int psize = -1;
  int diffuse = -1;
  int specular = -1;
  int texCount = 0;
  int tex[8] = {};
  int texFloats[8] = {};
};

// False for codes a mesh cannot hold (no XYZ position, blend weights, unknown bits).
bool DescribeFvf(DWORD fvf, FvfLayout* layout);

struct MeshGeometry {
  DWORD fvf = 0;
  FvfLayout layout;
  DWORD numVertices = 0;
  std::vector<BYTE> vertices;     // numVertices * layout.stride bytes
  std::vector<uint32_t> indices;  // three per face
  std::vector<DWORD> attributes;  // one per face

  DWORD NumFaces() const { return static_cast<DWORD>(attributes.size()); }
  // False when a face names a vertex the mesh does not have (written through a lock).
  bool IndicesInRange() const;
  D3DXVECTOR3 Position(DWORD vertex) const;
  float* Component(DWORD vertex, int offset) {
    return reinterpret_cast<float*>(&vertices[vertex * layout.stride + offset]);
  }
};

// Three neighbour faces per face (0xFFFFFFFF for none): faces that share an edge whose two
// ends lie within epsilon of the edge's ends (d3dx_mesh_adjacency.cpp). The indices must
// be in range.
std::vector<DWORD> ComputeAdjacency(const MeshGeometry& geometry, float epsilon);

// Reorders faces and vertices as OptimizeInplace does (d3dx_mesh_optimize.cpp). The
// vertex remap gives, for each new vertex, the old one it came from. D3DERR_INVALIDCALL
// for indices out of range or contradictory flags.
HRESULT OptimizeGeometry(MeshGeometry& geometry, DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                         DWORD* faceRemap, std::vector<DWORD>* vertexRemap);

// Makes the mesh object with its device buffers; options gain D3DXMESH_32BIT when the
// vertices do not fit 16-bit indices.
HRESULT CreateMeshFromGeometry(IDirect3DDevice9* device, DWORD options, MeshGeometry geometry, ID3DXMesh** mesh);
