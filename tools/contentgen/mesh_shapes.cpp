// mesh_shapes.cpp — the meshes built from parametric surfaces and boxes.
#include "mesh_shapes.h"

#include <cmath>
#include <functional>
#include <vector>

#include "island_terrain.h"
#include "noise.h"

namespace {

constexpr float kPi = 3.14159265f;

// Flips a part whose faces mostly point against outward(position).
void OrientPart(Mesh& part, const std::function<Vec3(Vec3)>& outward) {
  float agreement = 0;
  for (const auto& t : part.triangles) {
    Vec3 a = part.positions[t[0]], b = part.positions[t[1]], c = part.positions[t[2]];
    agreement += Dot(Cross(b - a, c - a), outward((a + b + c) * (1.0f / 3)));
  }
  if (agreement < 0) FlipFaces(part);
}

// A finished part: oriented, with smooth normals of its own (parts do not share normals,
// so their meeting edges stay crisp).
Mesh Finish(Mesh part, const std::function<Vec3(Vec3)>& outward) {
  // Lattice rows that meet in a point (poles, cap centres) leave triangles of no area.
  std::erase_if(part.triangles, [&](const std::array<uint32_t, 3>& t) {
    Vec3 a = part.positions[t[0]], b = part.positions[t[1]], c = part.positions[t[2]];
    return Length(Cross(b - a, c - a)) < 1e-6f;
  });
  OrientPart(part, outward);
  ComputeSmoothNormals(part);
  return part;
}

// A flat triangle with its own corners, facing `outward`; texture by box projection.
void AddFlatTriangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, float textureScale) {
  Vec3 n = Normalize(Cross(b - a, c - a));
  if (Dot(n, outward) < 0) std::swap(b, c), n = n * -1.0f;
  auto uv = [&](Vec3 p) {
    float ax = std::fabs(n.x), ay = std::fabs(n.y);
    Vec2 planar = ay >= ax && ay >= std::fabs(n.z) ? Vec2{p.x, p.z}
                  : ax >= std::fabs(n.z)           ? Vec2{p.z, p.y}
                                                   : Vec2{p.x, p.y};
    return Vec2{0.5f + planar.u * textureScale, 0.5f - planar.v * textureScale};
  };
  uint32_t first = mesh.AddVertex(a, n, uv(a));
  mesh.AddVertex(b, n, uv(b));
  mesh.AddVertex(c, n, uv(c));
  mesh.AddTriangle(first, first + 1, first + 2);
}

// A prism of `sides` flat sides around a vertical axis, tapering from r0 at y0 to r1 at y1
// (r1 = 0 gives a pyramid), with flat caps.
void AddPrism(Mesh& mesh, Vec3 base, int sides, float r0, float r1, float y0, float y1, float turn,
              float textureScale) {
  auto corner = [&](int i, float r, float y) {
    float a = turn + 2 * kPi * i / sides;
    return Vec3{base.x + r * std::cos(a), y, base.z + r * std::sin(a)};
  };
  Vec3 top{base.x, y1, base.z}, bottom{base.x, y0, base.z};
  for (int i = 0; i < sides; ++i) {
    Vec3 b0 = corner(i, r0, y0), b1 = corner(i + 1, r0, y0), t0 = corner(i, r1, y1), t1 = corner(i + 1, r1, y1);
    Vec3 middle = (b0 + b1) * 0.5f;
    Vec3 out{middle.x - base.x, 0.3f, middle.z - base.z};
    AddFlatTriangle(mesh, b0, b1, t1, out, textureScale);
    if (r1 > 0) AddFlatTriangle(mesh, b0, t1, t0, out, textureScale);
    AddFlatTriangle(mesh, b0, b1, bottom, {0, -1, 0}, textureScale);
    if (r1 > 0) AddFlatTriangle(mesh, t0, t1, top, {0, 1, 0}, textureScale);
  }
}

}  // namespace

// Flat, so most effects draw it the same with any number of cells; 16 × 16 is as few as
// keep the glowing panel's swell (a sine across its cells) unchanged to the eye, and on the
// CPU rasteriser each triangle of the many full-screen panels costs set-up time.
Mesh PanelMesh() {
  Mesh panel;
  AddGrid(panel, 16, 16, [](float s, float t) { return SurfacePoint{{-96 + 192 * s, 96 - 192 * t, 0}, {s, t}}; });
  ComputeSmoothNormals(panel);
  return panel;
}

Mesh SphereMesh() {
  Mesh sphere;
  AddGrid(sphere, 48, 32, [](float s, float t) {
    float longitude = 2 * kPi * s - kPi, latitude = kPi * t;
    return SurfacePoint{{50 * std::sin(latitude) * std::sin(longitude), 50 * std::cos(latitude),
                         -50 * std::sin(latitude) * std::cos(longitude)},
                        {s, t}};
  });
  return Finish(sphere, [](Vec3 p) { return p; });
}

Mesh RingMesh() {
  // 24 ribs around the ring catch the light as the tunnel twists.
  auto centre = [](float s) { return Vec3{400 * std::cos(2 * kPi * s), 400 * std::sin(2 * kPi * s), 0}; };
  Mesh ring;
  AddGrid(ring, 144, 12, [&](float s, float t) {
    float around = 2 * kPi * s, tube = 2 * kPi * t;
    float radius = 40 * (1 + 0.14f * std::cos(24 * around));
    Vec3 radial{std::cos(around), std::sin(around), 0};
    return SurfacePoint{centre(s) + radial * (radius * std::cos(tube)) + Vec3{0, 0, radius * std::sin(tube)}, {s, t}};
  });
  return Finish(ring, [&](Vec3 p) {
    float s = std::atan2(p.y, p.x) / (2 * kPi);
    return p - centre(s);
  });
}

Mesh TsunamiMesh() {
  // The wall's radius at angle a and height y: seven flutes that twist as they rise.
  auto radius = [](float a, float y) {
    float rise = (y + 100) / 100;
    return 130 * (1 + 0.07f * std::sin(7 * a + 2.4f * rise) + 0.025f * std::sin(13 * a - 4.0f * rise));
  };
  auto angleOf = [](float s) { return 2 * kPi * s - kPi; };
  auto wallPoint = [&](float s, float y) {
    float a = angleOf(s), r = radius(a, y);
    return Vec3{r * std::sin(a), y, -r * std::cos(a)};
  };
  Mesh wall;
  AddGrid(wall, 112, 12, [&](float s, float t) { return SurfacePoint{wallPoint(s, -100 * t), {s, t}}; });
  Mesh tsunami = Finish(wall, [](Vec3 p) { return Vec3{p.x, 0, p.z}; });
  // Caps after the wall: polar texture, u around as on the wall, v from the centre (0) to the rim (1).
  for (float y : {0.0f, -100.0f}) {
    Mesh cap;
    AddGrid(cap, 112, 6, [&](float s, float t) {
      return SurfacePoint{wallPoint(s, y) * t + Vec3{0, y * (1 - t), 0}, {s, t}};
    });
    Append(tsunami, Finish(cap, [y](Vec3) { return Vec3{0, y == 0 ? 1.0f : -1.0f, 0}; }));
  }
  return tsunami;
}

Mesh SculptureMesh() {
  auto curve = [](float s) {
    float a = 2 * kPi * s;
    return Vec3{22 * (2 + std::cos(3 * a)) * std::cos(2 * a), 22 * std::sin(3 * a),
                22 * (2 + std::cos(3 * a)) * std::sin(2 * a)};
  };
  Mesh knot;
  AddGrid(knot, 240, 16, [&](float s, float t) {
    Vec3 c = curve(s), tangent = Normalize(curve(s + 0.001f) - curve(s - 0.001f));
    Vec3 side = Normalize(Cross(tangent, Vec3{0, 1, 0}));
    Vec3 lift = Cross(side, tangent);
    float swell = 11 * (1 + 0.35f * std::sin(2 * kPi * s * 9));
    float tube = 2 * kPi * t;
    return SurfacePoint{c + side * (swell * std::cos(tube)) + lift * (swell * std::sin(tube)), {s * 3, t}};
  });
  return Finish(knot, [&](Vec3 p) {
    // Outward from the nearest point of the curve.
    float best = 0, bestDistance = 1e9f;
    for (int i = 0; i < 480; ++i) {
      float d = Length(p - curve(i / 480.0f));
      if (d < bestDistance) bestDistance = d, best = i / 480.0f;
    }
    return p - curve(best);
  });
}

Mesh StructureMesh() {
  Mesh structure;
  constexpr float kTexture = 1.0f / 220;
  AddPrism(structure, {0, 0, 0}, 24, 100, 96, 0, 8, 0, kTexture);      // the base disc
  AddPrism(structure, {0, 0, 0}, 12, 62, 58, 8, 26, 0.26f, kTexture);  // the inner wall
  AddPrism(structure, {0, 0, 0}, 8, 22, 0, 26, 56, 0.39f, kTexture);   // the central spire
  Random random(0x5EED'0001);
  for (int i = 0; i < 16; ++i) {
    float a = 2 * kPi * i / 16, height = 24 + 22 * random.Uniform();
    Vec3 at{84 * std::cos(a), 0, 84 * std::sin(a)};
    AddPrism(structure, at, 4, 9, 6, 8, 8 + height, a + kPi / 4, kTexture);               // a tower
    AddPrism(structure, at, 4, 6.5f, 0, 8 + height, 16 + height, a + kPi / 4, kTexture);  // its roof
  }
  for (int i = 0; i < 12; ++i) {  // merlons on the inner wall
    float a = 2 * kPi * (i + 0.5f) / 12;
    AddPrism(structure, {59 * std::cos(a), 0, 59 * std::sin(a)}, 4, 7, 7, 26, 32, a + kPi / 4, kTexture);
  }
  return structure;
}

Mesh IslandMesh() {
  Mesh island;
  AddGrid(island, 112, 112, [](float s, float t) {
    float x = -kIslandHalfSize + 2 * kIslandHalfSize * s, z = kIslandHalfSize - 2 * kIslandHalfSize * t;
    return SurfacePoint{{x, IslandHeight(x, z), z}, {s, t}};
  });
  return Finish(island, [](Vec3) { return Vec3{0, 1, 0}; });
}

std::vector<MeshFile> ShowMeshes() {
  return {{"fy_faen_ass.X", IslandMesh, Normals::Write},
          {"sykt_stor_kebab.X", StructureMesh, Normals::Omit},
          {"sphere.X", SphereMesh, Normals::Write},
          {"kebab_for_you.X", PanelMesh, Normals::Write},
          {"tsunami.X", TsunamiMesh, Normals::Write},
          {"pemmick.X", PemmickMesh, Normals::Write},
          {"hot_teen.X", HotTeenMesh, Normals::Write},
          {"orlenk.X", OrlenkMesh, Normals::Write},
          {"faen_til_mas_da.X", SculptureMesh, Normals::Write},
          {"ring.X", RingMesh, Normals::Write},
          {"head.X", HeadMesh, Normals::Write}};
}
