// D3DXComputeNormals: smooth vertex normals from the faces, through the public mesh interface.
#include <platform/object_factory.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "d3dx_mesh.h"

namespace {

struct Vec {
  double x, y, z;
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec Cross(const Vec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Length() const { return std::sqrt(Dot(*this)); }
};

// The angle at corner p between the edges to a and b; 0 for a degenerate corner.
double CornerAngle(const Vec& p, const Vec& a, const Vec& b) {
  Vec u = a - p, v = b - p;
  double lengths = u.Length() * v.Length();
  if (lengths == 0) return 0;
  return std::acos(std::clamp(u.Dot(v) / lengths, -1.0, 1.0));
}

DWORD Root(std::vector<DWORD>& parent, DWORD v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// Vertices that adjacent faces share by position count as one, so the normal is smoothed
// across split vertices; without adjacency each vertex stands alone.
std::vector<DWORD> SharedVertices(const std::vector<Vec>& positions, const std::vector<uint32_t>& indices,
                                  const DWORD* adjacency) {
  std::vector<DWORD> parent(positions.size());
  std::iota(parent.begin(), parent.end(), 0);
  if (adjacency) {
    const size_t faces = indices.size() / 3;
    for (size_t face = 0; face < faces; ++face)
      for (int edge = 0; edge < 3; ++edge) {
        DWORD neighbour = adjacency[face * 3 + edge];
        if (neighbour >= faces) continue;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            DWORD a = indices[face * 3 + i], b = indices[neighbour * 3 + j];
            const Vec d = positions[a] - positions[b];
            if (d.x == 0 && d.y == 0 && d.z == 0) {
              DWORD ra = Root(parent, a), rb = Root(parent, b);
              parent[std::max(ra, rb)] = std::min(ra, rb);
            }
          }
      }
  }
  for (DWORD v = 0; v < parent.size(); ++v) parent[v] = Root(parent, v);
  return parent;
}

}  // namespace

// Each face adds its unit normal, weighted by the face's angle at the vertex, to the
// vertex's sum; the sums are normalised. Faces wind clockwise seen from the front (left-
// handed), so (v1 - v0) x (v2 - v0) points to the viewer.
HRESULT WINAPI D3DXComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency) {
  if (!pMesh) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* device = nullptr;
  if (SUCCEEDED(pMesh->GetDevice(&device)) && device) {
    IObjectFactory* factory = FindObjectFactory(device);
    device->Release();
    if (factory) return factory->ComputeNormals(pMesh, pAdjacency);
  }
  FvfLayout layout;
  if (!DescribeFvf(pMesh->GetFVF(), &layout) || layout.normal < 0) return D3DERR_INVALIDCALL;
  const DWORD vertexCount = pMesh->GetNumVertices(), faceCount = pMesh->GetNumFaces();
  const bool wide = pMesh->GetOptions() & D3DXMESH_32BIT;

  void* indexData = nullptr;
  HRESULT hr = pMesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData);
  if (FAILED(hr)) return hr;
  std::vector<uint32_t> indices(static_cast<size_t>(faceCount) * 3);
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = wide ? static_cast<const uint32_t*>(indexData)[i] : static_cast<const uint16_t*>(indexData)[i];
  pMesh->UnlockIndexBuffer();
  for (uint32_t index : indices)
    if (index >= vertexCount) return D3DERR_INVALIDCALL;

  BYTE* vertices = nullptr;
  hr = pMesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
  if (FAILED(hr)) return hr;
  std::vector<Vec> positions(vertexCount);
  for (DWORD v = 0; v < vertexCount; ++v) {
    float p[3];
    std::memcpy(p, vertices + v * layout.stride, sizeof p);
    positions[v] = {p[0], p[1], p[2]};
  }

  std::vector<DWORD> shared = SharedVertices(positions, indices, pAdjacency);
  std::vector<Vec> sums(vertexCount, Vec{0, 0, 0});
  for (DWORD face = 0; face < faceCount; ++face) {
    const uint32_t* corner = &indices[face * 3];
    const Vec &p0 = positions[corner[0]], &p1 = positions[corner[1]], &p2 = positions[corner[2]];
    Vec normal = (p1 - p0).Cross(p2 - p0);
    double length = normal.Length();
    if (length == 0) continue;
    normal = normal * (1 / length);
    sums[shared[corner[0]]] = sums[shared[corner[0]]] + normal * CornerAngle(p0, p1, p2);
    sums[shared[corner[1]]] = sums[shared[corner[1]]] + normal * CornerAngle(p1, p2, p0);
    sums[shared[corner[2]]] = sums[shared[corner[2]]] + normal * CornerAngle(p2, p0, p1);
  }
  for (DWORD v = 0; v < vertexCount; ++v) {
    const Vec& sum = sums[shared[v]];
    double length = sum.Length();
    const Vec unit = length > 0 ? sum * (1 / length) : sum;
    const float n[3] = {static_cast<float>(unit.x), static_cast<float>(unit.y), static_cast<float>(unit.z)};
    std::memcpy(vertices + v * layout.stride + layout.normal, n, sizeof n);
  }
  return pMesh->UnlockVertexBuffer();
}
