// mesh.cpp — building and combining triangle meshes.
#include "mesh.h"

#include <cmath>
#include <map>
#include <tuple>

// Provides the vector arithmetic and the steps that make a part: lattice points and triangles,
// then normals summed from the faces, then joining into a larger mesh. Positions, normals and
// texture coordinates run in parallel, one entry per vertex, so code that adds vertices must grow
// all three together. Normals follow the winding, so turn faces before ComputeSmoothNormals, or
// use FlipFaces, which reverses both.
float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}

// A zero vector gives straight up, so a vertex whose faces cancel out still gets a unit normal.
Vec3 Normalize(Vec3 a) {
  float length = Length(a);
  return length > 0 ? a * (1.0f / length) : Vec3{0, 1, 0};
}

uint32_t Mesh::AddVertex(Vec3 position, Vec3 normal, Vec2 texcoord) {
  positions.push_back(position);
  normals.push_back(normal);
  texcoords.push_back(texcoord);
  return static_cast<uint32_t>(positions.size() - 1);
}

void AddGrid(Mesh& mesh, int columns, int rows, const std::function<SurfacePoint(float s, float t)>& f, bool flip) {
  uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      // s and t both reach 1, so a closed surface gets a second column of points at its seam with
      // their own texture coordinates.
      SurfacePoint point = f(static_cast<float>(column) / columns, static_cast<float>(row) / rows);
      mesh.AddVertex(point.position, {}, point.texcoord);
    }
  }
  // With 16 columns a row holds 17 points, so column 2 of row 1 is first + 19.
  auto index = [&](int column, int row) { return first + static_cast<uint32_t>(row * (columns + 1) + column); };
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      uint32_t topLeft = index(column, row), topRight = index(column + 1, row);
      uint32_t bottomLeft = index(column, row + 1), bottomRight = index(column + 1, row + 1);
      // Seen with s to the right and t downward, top-left → top-right → bottom-right is clockwise.
      if (flip) {
        mesh.AddTriangle(topLeft, bottomRight, topRight);
        mesh.AddTriangle(topLeft, bottomLeft, bottomRight);
      } else {
        mesh.AddTriangle(topLeft, topRight, bottomRight);
        mesh.AddTriangle(topLeft, bottomRight, bottomLeft);
      }
    }
  }
}

void ComputeSmoothNormals(Mesh& mesh) {
  // Vertices that sit at the same place get one normal, so seams do not show as creases.
  // Places are compared to a thousandth of a unit, as a seam's two ends differ by rounding.
  std::map<std::tuple<long, long, long>, uint32_t> placeOf;
  std::vector<uint32_t> place(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 p = mesh.positions[i];
    auto key = std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    // emplace keeps an existing entry, so a repeated place returns its old number and a new one
    // takes the next.
    place[i] = placeOf.emplace(key, static_cast<uint32_t>(placeOf.size())).first->second;
  }
  std::vector<Vec3> sum(placeOf.size());
  for (const auto& triangle : mesh.triangles) {
    Vec3 a = mesh.positions[triangle[0]], b = mesh.positions[triangle[1]], c = mesh.positions[triangle[2]];
    // Left-handed, clockwise front: (b − a) × (c − a) points out of the front.
    Vec3 faceNormal = Cross(b - a, c - a);
    // The cross product is twice the triangle's area long; adding it unnormalised is what weights
    // the mean by area.
    for (uint32_t corner : triangle) sum[place[corner]] = sum[place[corner]] + faceNormal;
  }
  mesh.normals.resize(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) mesh.normals[i] = Normalize(sum[place[i]]);
}

void Append(Mesh& into, const Mesh& part) {
  // Must be read before the insert: with 100 vertices already there, the part's triangle 0, 1, 2
  // becomes 100, 101, 102.
  uint32_t offset = static_cast<uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
  into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
  into.texcoords.insert(into.texcoords.end(), part.texcoords.begin(), part.texcoords.end());
  for (const auto& triangle : part.triangles)
    into.AddTriangle(triangle[0] + offset, triangle[1] + offset, triangle[2] + offset);
}

void FlipFaces(Mesh& mesh) {
  for (auto& triangle : mesh.triangles) std::swap(triangle[1], triangle[2]);
  for (Vec3& normal : mesh.normals) normal = normal * -1.0f;
}
