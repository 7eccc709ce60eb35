// implicit_surface.cpp — surface nets, projection onto the surface, simplification.
#include "implicit_surface.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Samples a distance field once per lattice point, then works from the stored signs: a cell whose
// corners differ in sign gets a vertex, and an inner lattice edge whose ends differ gets a quad.
// vertexOfCell links the two passes, so the vertices must exist before the quads. Normals come
// before the quads too, as they decide the winding. The Sd functions and smooth operators are
// building blocks for such fields, and SplitWrappedSeam works on a finished mesh.
Vec3 Gradient(const DistanceField& field, Vec3 p, float h) {
  return {field({p.x + h, p.y, p.z}) - field({p.x - h, p.y, p.z}),
          field({p.x, p.y + h, p.z}) - field({p.x, p.y - h, p.z}),
          field({p.x, p.y, p.z + h}) - field({p.x, p.y, p.z - h})};
}

}  // namespace

Mesh MeshImplicitSurface(const DistanceField& field, Bounds box, float cell, size_t triangleBudget,
                         const TextureMapping& mapping) {
  // There is one more point than cells: a side of 10 with cell 4 gives 3 cells and 4 points, the
  // last at 12, so the lattice covers the box.
  int nx = static_cast<int>(std::ceil((box.max.x - box.min.x) / cell)) + 1;
  int ny = static_cast<int>(std::ceil((box.max.y - box.min.y) / cell)) + 1;
  int nz = static_cast<int>(std::ceil((box.max.z - box.min.z) / cell)) + 1;
  auto point = [&](int i, int j, int k) {
    return Vec3{box.min.x + i * cell, box.min.y + j * cell, box.min.z + k * cell};
  };
  // Also names a cell by its lowest corner, which is how vertexOfCell is keyed.
  auto sampleIndex = [&](int i, int j, int k) { return (static_cast<size_t>(k) * ny + j) * nx + i; };
  std::vector<float> samples(static_cast<size_t>(nx) * ny * nz);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) samples[sampleIndex(i, j, k)] = field(point(i, j, k));

  // One vertex per crossed cell, at the mean of the crossings on its twelve edges.
  std::vector<Vec3> positions;
  std::unordered_map<size_t, uint32_t> vertexOfCell;
  static const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  static const int kEdge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int k = 0; k + 1 < nz; ++k) {
    for (int j = 0; j + 1 < ny; ++j) {
      for (int i = 0; i + 1 < nx; ++i) {
        float value[8];
        int inside = 0;
        for (int c = 0; c < 8; ++c) {
          value[c] = samples[sampleIndex(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2])];
          inside += value[c] < 0;
        }
        if (inside == 0 || inside == 8) continue;
        Vec3 sum{};
        int crossings = 0;
        for (const auto& edge : kEdge) {
          float a = value[edge[0]], b = value[edge[1]];
          if ((a < 0) == (b < 0)) continue;
          // Linear zero crossing: a = -1 and b = 3 give t = 0.25. The signs differ here, so a - b
          // cannot be 0.
          float t = a / (a - b);
          Vec3 pa = point(i + kCorner[edge[0]][0], j + kCorner[edge[0]][1], k + kCorner[edge[0]][2]);
          Vec3 pb = point(i + kCorner[edge[1]][0], j + kCorner[edge[1]][1], k + kCorner[edge[1]][2]);
          sum = sum + pa + (pb - pa) * t;
          ++crossings;
        }
        vertexOfCell[sampleIndex(i, j, k)] = static_cast<uint32_t>(positions.size());
        positions.push_back(sum * (1.0f / crossings));
      }
    }
  }

  // Two Newton steps onto the surface, then the normal from the gradient there.
  std::vector<Vec3> normals(positions.size());
  for (size_t v = 0; v < positions.size(); ++v) {
    for (int step = 0; step < 2; ++step) {
      // The differences span half a cell, so this scaling gives the true slope. Dividing by g2
      // lets fields that are not exact distances converge: slope 2 and value 0.5 move the vertex
      // by 0.25. A nearly flat field leaves it in place.
      Vec3 g = Gradient(field, positions[v], cell * 0.25f) * (1.0f / (cell * 0.5f));
      float g2 = Dot(g, g);
      if (g2 > 1e-8f) positions[v] = positions[v] - g * (field(positions[v]) / g2);
    }
    normals[v] = Normalize(Gradient(field, positions[v], cell * 0.25f));
  }

  // A quad across every lattice edge the surface crosses, joining the four cells around it.
  std::vector<uint32_t> indices;
  // The corner order does not depend on which end of the edge is inside, so each triangle is wound
  // by its vertex normals instead.
  auto emit = [&](size_t c0, size_t c1, size_t c2, size_t c3) {
    uint32_t q[4] = {vertexOfCell.at(c0), vertexOfCell.at(c1), vertexOfCell.at(c2), vertexOfCell.at(c3)};
    for (const auto& tri : {std::array<uint32_t, 3>{q[0], q[1], q[2]}, std::array<uint32_t, 3>{q[0], q[2], q[3]}}) {
      Vec3 a = positions[tri[0]], b = positions[tri[1]], c = positions[tri[2]];
      Vec3 outward = normals[tri[0]] + normals[tri[1]] + normals[tri[2]];
      bool facesOut = Dot(Cross(b - a, c - a), outward) >= 0;
      indices.insert(indices.end(), {tri[0], facesOut ? tri[1] : tri[2], facesOut ? tri[2] : tri[1]});
    }
  };
  // Starting at 1 keeps the i - 1, j - 1 and k - 1 cells valid. Edges on the lattice's outer layer
  // get no quad, so a shape must stay clear of the box's sides to come out closed.
  for (int k = 1; k + 1 < nz; ++k) {
    for (int j = 1; j + 1 < ny; ++j) {
      for (int i = 1; i + 1 < nx; ++i) {
        bool here = samples[sampleIndex(i, j, k)] < 0;
        if (here != (samples[sampleIndex(i + 1, j, k)] < 0))
          emit(sampleIndex(i, j - 1, k - 1), sampleIndex(i, j, k - 1), sampleIndex(i, j, k), sampleIndex(i, j - 1, k));
        if (here != (samples[sampleIndex(i, j + 1, k)] < 0))
          emit(sampleIndex(i - 1, j, k - 1), sampleIndex(i, j, k - 1), sampleIndex(i, j, k), sampleIndex(i - 1, j, k));
        if (here != (samples[sampleIndex(i, j, k + 1)] < 0))
          emit(sampleIndex(i - 1, j - 1, k), sampleIndex(i, j - 1, k), sampleIndex(i, j, k), sampleIndex(i - 1, j, k));
      }
    }
  }

  // meshopt_simplify needs room for the full input and returns the count it used. It stops at the
  // budget or at an error of 2% of the mesh's extent, whichever comes first, so the result can
  // exceed the budget.
  std::vector<uint32_t> simplified(indices.size());
  simplified.resize(meshopt_simplify(simplified.data(), indices.data(), indices.size(), &positions[0].x,
                                     positions.size(), sizeof(Vec3), std::min(indices.size(), triangleBudget * 3),
                                     0.02f));

  Mesh mesh;
  // Maps old vertex numbers to new ones, so vertices that simplification dropped are not copied.
  std::unordered_map<uint32_t, uint32_t> kept;
  for (size_t i = 0; i < simplified.size(); i += 3) {
    uint32_t corner[3];
    for (int c = 0; c < 3; ++c) {
      uint32_t v = simplified[i + c];
      auto found = kept.find(v);
      if (found == kept.end()) {
        found = kept.emplace(v, mesh.AddVertex(positions[v], normals[v], mapping(positions[v], normals[v]))).first;
      }
      corner[c] = found->second;
    }
    // Simplification can fold a thin spot over; the field says which side is out.
    Vec3 a = mesh.positions[corner[0]], b = mesh.positions[corner[1]], c = mesh.positions[corner[2]];
    Vec3 outward = mesh.normals[corner[0]] + mesh.normals[corner[1]] + mesh.normals[corner[2]];
    if (Dot(Cross(b - a, c - a), outward) < 0) std::swap(corner[1], corner[2]);
    mesh.AddTriangle(corner[0], corner[1], corner[2]);
  }
  return mesh;
}

void SplitWrappedSeam(Mesh& mesh) {
  std::unordered_map<uint32_t, uint32_t> copyOf;
  for (auto& triangle : mesh.triangles) {
    float low = 2, high = -1;
    for (uint32_t corner : triangle)
      low = std::min(low, mesh.texcoords[corner].u), high = std::max(high, mesh.texcoords[corner].u);
    if (high - low <= 0.5f) continue;
    for (uint32_t& corner : triangle) {
      if (mesh.texcoords[corner].u >= 0.5f) continue;
      auto found = copyOf.find(corner);
      if (found == copyOf.end()) {
        Vec2 uv = mesh.texcoords[corner];
        found = copyOf.emplace(corner, mesh.AddVertex(mesh.positions[corner], mesh.normals[corner], {uv.u + 1, uv.v}))
                    .first;
      }
      corner = found->second;
    }
  }
}

float SdSphere(Vec3 p, Vec3 centre, float radius) {
  return Length(p - centre) - radius;
}

// An estimate that is zero exactly on the surface. For radii of 2 and a point 3 away, k0 = 1.5 and
// k1 = 0.75 give 1. At the centre k1 is 0, hence the separate case.
float SdEllipsoid(Vec3 p, Vec3 centre, Vec3 radii) {
  Vec3 q = p - centre;
  Vec3 scaled{q.x / radii.x, q.y / radii.y, q.z / radii.z};
  Vec3 scaled2{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y), q.z / (radii.z * radii.z)};
  float k0 = Length(scaled), k1 = Length(scaled2);
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({radii.x, radii.y, radii.z});
}

// Finds the nearest point on the axis and blends the radius there. The floor on the divisor makes
// a equal to b a sphere of radius ra.
float SdRoundCone(Vec3 p, Vec3 a, Vec3 b, float ra, float rb) {
  Vec3 ab = b - a;
  float t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return Length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

// Once a and b differ by k or more this is the plain minimum. At a = b it dips by k / 4, which
// fills the joint; k must be above 0.
float SmoothUnion(float a, float b, float k) {
  float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1 - h);
}

// The maximum of a and -b, raised by up to k / 4 where the two meet, which rounds the rim of the
// cut.
float SmoothSubtract(float a, float b, float k) {
  float h = std::clamp(0.5f - 0.5f * (a + b) / k, 0.0f, 1.0f);
  return a + (-b - a) * h + k * h * (1 - h);
}
