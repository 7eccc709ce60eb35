// mesh.h — the triangle meshes the generator builds before it writes them as .X files.
//
// A Mesh is an indexed triangle list with one normal and one texture coordinate per
// vertex. Coordinates are Direct3D's left-handed ones; a triangle's front is the side
// from which its corners run clockwise, as the device culls. Shapes are built with
// AddGrid (a parametric surface sampled on a lattice) or vertex by vertex, then
// combined with Append. Nothing here knows the file format (see xfile_writer.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 a);
Vec3 Normalize(Vec3 a);

struct Vec2 {
  float u = 0, v = 0;
};

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> texcoords;
  std::vector<std::array<uint32_t, 3>> triangles;

  uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 texcoord);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { triangles.push_back({a, b, c}); }
};

// A point of a parametric surface: where it is and its texture coordinate.
struct SurfacePoint {
  Vec3 position;
  Vec2 texcoord;
};

// Samples f(s, t) at (columns + 1) × (rows + 1) lattice points, s and t from 0 to 1, and
// adds a quad per cell. The quads face the side from which s grows to the right and t
// grows downward (the panel's own layout); pass flip to face the other way.
// Normals are left zero for ComputeSmoothNormals.
void AddGrid(Mesh& mesh, int columns, int rows, const std::function<SurfacePoint(float s, float t)>& f,
             bool flip = false);

// Sets every vertex normal to the area-weighted mean of the face normals around it;
// vertices at the same place (a texture seam) share their normal.
void ComputeSmoothNormals(Mesh& mesh);

void Append(Mesh& into, const Mesh& part);

// Reverses every triangle's winding and every normal.
void FlipFaces(Mesh& mesh);

// An axis-aligned box, min corner to max corner.
struct Bounds {
  Vec3 min, max;
};
