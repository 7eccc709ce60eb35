#include <meshoptimizer.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "d3dx_mesh.h"

namespace {

// meshoptimizer rescans the triangles of every vertex in its cache, so a vertex shared by
// very many triangles would make it quadratic; a mesh with one keeps its face order.
constexpr uint32_t kMaxTrianglesPerVertexForCacheOrder = 256;

bool CacheOrderIsAffordable(const MeshGeometry& geometry) {
  std::vector<uint32_t> uses(geometry.numVertices, 0);
  for (uint32_t index : geometry.indices)
    if (++uses[index] > kMaxTrianglesPerVertexForCacheOrder) return false;
  return true;
}

// Reorders faces[begin, end) (old face numbers) for the vertex cache. The range's vertices
// are numbered locally, so a call costs only its own range however large the mesh
// (localOf maps mesh vertices to local ones and is all ~0u between calls). meshoptimizer
// hands back an index list in which every triangle keeps its corner order, so each output
// triangle is matched back to the face it came from.
void OrderForCache(const MeshGeometry& geometry, bool strips, std::vector<DWORD>& faces, size_t begin, size_t end,
                   std::vector<uint32_t>& localOf) {
  std::vector<uint32_t> touched, in, out((end - begin) * 3);
  in.reserve(out.size());
  std::unordered_map<TripleKey, std::vector<DWORD>, TripleKeyHash> facesOf;
  for (size_t i = begin; i < end; ++i) {
    uint32_t local[3];
    for (int k = 0; k < 3; ++k) {
      uint32_t vertex = geometry.indices[faces[i] * 3 + k];
      if (localOf[vertex] == ~0u) {
        localOf[vertex] = static_cast<uint32_t>(touched.size());
        touched.push_back(vertex);
      }
      local[k] = localOf[vertex];
      in.push_back(local[k]);
    }
    facesOf[{local[0], local[1], local[2]}].push_back(faces[i]);
  }
  for (auto& [key, list] : facesOf) std::reverse(list.begin(), list.end());
  if (strips)
    meshopt_optimizeVertexCacheStrip(out.data(), in.data(), in.size(), touched.size());
  else
    meshopt_optimizeVertexCache(out.data(), in.data(), in.size(), touched.size());
  for (size_t i = begin; i < end; ++i) {
    size_t k = (i - begin) * 3;
    std::vector<DWORD>& list = facesOf[{out[k], out[k + 1], out[k + 2]}];
    faces[i] = list.back();
    list.pop_back();
  }
  for (uint32_t vertex : touched) localOf[vertex] = ~0u;
}

}  // namespace

// VERTEXCACHE and STRIPREORDER imply ATTRSORT and COMPACT, as in D3DX. Faces are never
// dropped and vertices never split, so the mesh keeps exactly its triangles.
HRESULT OptimizeGeometry(MeshGeometry& geometry, DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                         DWORD* faceRemap, std::vector<DWORD>* vertexRemap) {
  const bool cache = flags & D3DXMESHOPT_VERTEXCACHE, strips = flags & D3DXMESHOPT_STRIPREORDER;
  if ((cache && strips) || !geometry.IndicesInRange()) return D3DERR_INVALIDCALL;
  const bool attributeSort = cache || strips || (flags & D3DXMESHOPT_ATTRSORT);
  const bool compact = (cache || strips || (flags & D3DXMESHOPT_COMPACT)) && !(flags & D3DXMESHOPT_IGNOREVERTS);
  const DWORD faceCount = geometry.NumFaces();

  std::vector<DWORD> adjacency;
  if (adjacencyOut) {
    adjacency =
        adjacencyIn ? std::vector<DWORD>(adjacencyIn, adjacencyIn + faceCount * 3) : ComputeAdjacency(geometry, 0.0f);
  }

  // The new face order, as old face numbers.
  std::vector<DWORD> order(faceCount);
  std::iota(order.begin(), order.end(), 0);
  if (attributeSort) {
    std::stable_sort(order.begin(), order.end(),
                     [&](DWORD l, DWORD r) { return geometry.attributes[l] < geometry.attributes[r]; });
  }
  if ((cache || strips) && CacheOrderIsAffordable(geometry)) {
    std::vector<uint32_t> localOf(geometry.numVertices, ~0u);
    for (size_t begin = 0; begin < order.size();) {
      size_t end = begin;
      while (end < order.size() && geometry.attributes[order[end]] == geometry.attributes[order[begin]]) ++end;
      OrderForCache(geometry, strips, order, begin, end, localOf);
      begin = end;
    }
  }

  std::vector<uint32_t> indices(geometry.indices.size());
  std::vector<DWORD> attributes(faceCount), newFaceOf(faceCount);
  for (DWORD face = 0; face < faceCount; ++face) {
    std::copy_n(&geometry.indices[order[face] * 3], 3, &indices[face * 3]);
    attributes[face] = geometry.attributes[order[face]];
    newFaceOf[order[face]] = face;
  }
  geometry.indices = std::move(indices);
  geometry.attributes = std::move(attributes);

  vertexRemap->resize(geometry.numVertices);
  std::iota(vertexRemap->begin(), vertexRemap->end(), 0);
  if (compact && faceCount > 0) {
    // Vertices in the order the faces first use them; unused ones go.
    std::vector<unsigned int> newVertexOf(geometry.numVertices);
    size_t used = meshopt_optimizeVertexFetchRemap(newVertexOf.data(), geometry.indices.data(), geometry.indices.size(),
                                                   geometry.numVertices);
    DWORD stride = geometry.layout.stride;
    std::vector<BYTE> vertices(used * stride);
    vertexRemap->assign(used, 0);
    for (DWORD old = 0; old < geometry.numVertices; ++old) {
      if (newVertexOf[old] == ~0u) continue;
      std::memcpy(&vertices[newVertexOf[old] * stride], &geometry.vertices[old * stride], stride);
      (*vertexRemap)[newVertexOf[old]] = old;
    }
    for (uint32_t& index : geometry.indices) index = newVertexOf[index];
    geometry.vertices = std::move(vertices);
    geometry.numVertices = static_cast<DWORD>(used);
  }

  if (faceRemap) std::copy(order.begin(), order.end(), faceRemap);
  if (adjacencyOut) {
    for (DWORD face = 0; face < faceCount; ++face)
      for (int edge = 0; edge < 3; ++edge) {
        DWORD neighbour = adjacency[order[face] * 3 + edge];
        adjacencyOut[face * 3 + edge] = neighbour < faceCount ? newFaceOf[neighbour] : kNoNeighbour;
      }
  }
  return D3D_OK;
}
