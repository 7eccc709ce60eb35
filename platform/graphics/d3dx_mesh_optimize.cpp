/*
 * Rearranges a mesh in place as the flags ask, and reports how faces and vertices moved. One list,
 * order, holds old face numbers in their new places: it is sorted by attribute, then each
 * attribute group is arranged for the vertex cache, and indices, attributes, face map and
 * adjacency all follow from it. Vertices are renumbered after that, because their new order is
 * that of first use by the reordered faces. Adjacency is taken before anything moves, since it is
 * in old face numbers.
 */
#include <meshoptimizer.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "d3dx_mesh.h"

namespace {

// Reorders faces[begin, end) (old face numbers) for the vertex cache. meshoptimizer hands
// back an index list in which every triangle keeps its corner order, so each output
// triangle is matched back to the face it came from.
void OrderForCache(const MeshGeometry& geometry, bool strips, std::vector<DWORD>& faces, size_t begin, size_t end) {
  std::vector<uint32_t> in, out((end - begin) * 3);
  in.reserve(out.size());
  // Faces may repeat the same three corners, so each key holds a list; reversing it below lets
  // pop_back hand the faces out in the order they came in.
  std::unordered_map<TripleKey, std::vector<DWORD>, TripleKeyHash> facesOf;
  for (size_t i = begin; i < end; ++i) {
    const uint32_t* corners = &geometry.indices[faces[i] * 3];
    in.insert(in.end(), corners, corners + 3);
    facesOf[{corners[0], corners[1], corners[2]}].push_back(faces[i]);
  }
  for (auto& [key, list] : facesOf) std::reverse(list.begin(), list.end());
  if (strips)
    meshopt_optimizeVertexCacheStrip(out.data(), in.data(), in.size(), geometry.numVertices);
  else
    meshopt_optimizeVertexCache(out.data(), in.data(), in.size(), geometry.numVertices);
  for (size_t i = begin; i < end; ++i) {
    size_t k = (i - begin) * 3;
    std::vector<DWORD>& list = facesOf[{out[k], out[k + 1], out[k + 2]}];
    faces[i] = list.back();
    list.pop_back();
  }
}

}  // namespace

// VERTEXCACHE and STRIPREORDER imply ATTRSORT and COMPACT, as in D3DX. Faces are never
// dropped and vertices never split, so the mesh keeps exactly its triangles.
HRESULT OptimizeGeometry(MeshGeometry& geometry, DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                         DWORD* faceRemap, std::vector<DWORD>* vertexRemap) {
  const bool cache = flags & D3DXMESHOPT_VERTEXCACHE, strips = flags & D3DXMESHOPT_STRIPREORDER;
  // The index range is checked before meshoptimizer gets the indices, which it uses to address
  // per-vertex arrays.
  if ((cache && strips) || !geometry.IndicesInRange()) return D3DERR_INVALIDCALL;
  const bool attributeSort = cache || strips || (flags & D3DXMESHOPT_ATTRSORT);
  // D3DXMESHOPT_IGNOREVERTS wins even over the compaction that cache or strip order implies.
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
  if (cache || strips) {
    // Groups are runs of equal attribute, which the sort has made contiguous. Attributes 2, 0, 2
    // give the order 1, 0, 2 and the groups [0, 1) and [1, 3), so no face leaves its attribute's
    // range.
    for (size_t begin = 0; begin < order.size();) {
      size_t end = begin;
      while (end < order.size() && geometry.attributes[order[end]] == geometry.attributes[order[begin]]) ++end;
      OrderForCache(geometry, strips, order, begin, end);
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

  // vertexRemap maps new vertices to old and must not be null; it stays the identity unless
  // vertices are compacted.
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
      // meshoptimizer marks a vertex that no face uses with ~0u; no index refers to one, so the
      // index rewrite below never meets that mark.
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
        // A neighbour number outside the mesh becomes kNoNeighbour, which also keeps newFaceOf
        // from being read past its end.
        DWORD neighbour = adjacency[order[face] * 3 + edge];
        adjacencyOut[face * 3 + edge] = neighbour < faceCount ? newFaceOf[neighbour] : kNoNeighbour;
      }
  }
  return D3D_OK;
}
