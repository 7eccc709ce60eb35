#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "d3dx_mesh.h"

namespace {

// The grid cell of a coordinate: epsilon-wide cells, or the exact value when epsilon is 0.
int64_t Cell(float value, float epsilon) {
  if (epsilon == 0) {
    float exact = value + 0.0f;  // -0 and +0 share a cell
    uint32_t bits;
    std::memcpy(&bits, &exact, sizeof bits);
    return bits;
  }
  double cell = std::floor(static_cast<double>(value) / epsilon);
  return static_cast<int64_t>(std::clamp(cell, -4.0e18, 4.0e18));
}

DWORD Find(std::vector<DWORD>& parent, DWORD v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// For each vertex, the lowest-numbered vertex whose position lies within epsilon on every
// axis. Vertices are binned in a grid of epsilon-wide cells, so each one looks only at its
// own and the neighbouring cells. A vertex that joins one already binned is not binned
// itself, which keeps a cell to about one entry however many vertices crowd into it (a
// chain of close vertices therefore joins through its first member only).
std::vector<DWORD> PointRepresentatives(const MeshGeometry& geometry, float epsilon) {
  std::vector<DWORD> parent(geometry.numVertices);
  std::iota(parent.begin(), parent.end(), 0);
  const int reach = epsilon > 0 ? 1 : 0;
  std::unordered_map<TripleKey, std::vector<DWORD>, TripleKeyHash> cells;
  for (DWORD v = 0; v < geometry.numVertices; ++v) {
    D3DXVECTOR3 p = geometry.Position(v);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;  // close to nothing
    TripleKey key{Cell(p.x, epsilon), Cell(p.y, epsilon), Cell(p.z, epsilon)};
    bool joined = false;
    for (int dx = -reach; dx <= reach; ++dx)
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dz = -reach; dz <= reach; ++dz) {
          auto found = cells.find({key.a + dx, key.b + dy, key.c + dz});
          if (found == cells.end()) continue;
          for (DWORD other : found->second) {
            D3DXVECTOR3 q = geometry.Position(other);
            if (std::fabs(p.x - q.x) > epsilon || std::fabs(p.y - q.y) > epsilon || std::fabs(p.z - q.z) > epsilon)
              continue;
            DWORD a = Find(parent, v), b = Find(parent, other);
            parent[std::max(a, b)] = std::min(a, b);
            joined = true;
          }
        }
    if (!joined) cells[key].push_back(v);
  }
  for (DWORD v = 0; v < geometry.numVertices; ++v) parent[v] = Find(parent, v);
  return parent;
}

struct EdgeUse {
  uint64_t edge;   // the two end representatives, lower one first
  DWORD faceSlot;  // face * 3 + edge number
  bool lowToHigh;  // the direction the face walks the edge
};

}  // namespace

// Faces meeting at an edge pair up: first those walking it in opposite directions (the
// usual case of consistent winding), then any left over, in face order.
std::vector<DWORD> ComputeAdjacency(const MeshGeometry& geometry, float epsilon) {
  DWORD faces = geometry.NumFaces();
  std::vector<DWORD> adjacency(static_cast<size_t>(faces) * 3, kNoNeighbour);
  std::vector<DWORD> reps = PointRepresentatives(geometry, epsilon);
  std::vector<EdgeUse> uses;
  uses.reserve(adjacency.size());
  for (DWORD slot = 0; slot < faces * 3; ++slot) {
    DWORD face = slot / 3;
    DWORD a = reps[geometry.indices[slot]];
    DWORD b = reps[geometry.indices[face * 3 + (slot + 1) % 3]];
    if (a == b) continue;
    uses.push_back({(static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b), slot, a < b});
  }
  std::sort(uses.begin(), uses.end(), [](const EdgeUse& l, const EdgeUse& r) {
    return l.edge != r.edge ? l.edge < r.edge : l.faceSlot < r.faceSlot;
  });
  auto link = [&adjacency](DWORD slotA, DWORD slotB) {
    if (slotA / 3 == slotB / 3) return;
    adjacency[slotA] = slotB / 3;
    adjacency[slotB] = slotA / 3;
  };
  std::vector<DWORD> forward, backward;
  for (size_t begin = 0; begin < uses.size();) {
    size_t end = begin;
    forward.clear();
    backward.clear();
    for (; end < uses.size() && uses[end].edge == uses[begin].edge; ++end)
      (uses[end].lowToHigh ? forward : backward).push_back(uses[end].faceSlot);
    size_t pairs = std::min(forward.size(), backward.size());
    for (size_t i = 0; i < pairs; ++i) link(forward[i], backward[i]);
    std::vector<DWORD>& rest = forward.size() > pairs ? forward : backward;
    for (size_t i = pairs; i + 1 < rest.size(); i += 2) link(rest[i], rest[i + 1]);
    begin = end;
  }
  return adjacency;
}
