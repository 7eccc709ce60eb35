// sculpted_shapes.cpp — the head and the three figures, as distance fields.
#include <algorithm>
#include <cmath>

#include "implicit_surface.h"
#include "mesh_shapes.h"

namespace {

constexpr float kPi = 3.14159265f;

// Cylindrical texture mapping about the y axis: u = 0.5 at the front (−z), v from top to bottom.
TextureMapping Cylindrical(float top, float bottom) {
  return [top, bottom](Vec3 p, Vec3) {
    return Vec2{std::atan2(p.x, -p.z) / (2 * kPi) + 0.5f, (top - p.y) / (top - bottom)};
  };
}

// A sculpted mesh with a cylindrical mapping, its seam split.
Mesh Sculpt(const DistanceField& field, Bounds box, float cell, size_t budget, float top, float bottom) {
  Mesh mesh = MeshImplicitSurface(field, box, cell, budget, Cylindrical(top, bottom));
  SplitWrappedSeam(mesh);
  return mesh;
}

// A limb from a through b to c, its radius tapering from ra to rc, both sides of the body.
float Limbs(Vec3 p, Vec3 a, Vec3 b, Vec3 c, float ra, float rb, float rc, float k) {
  Vec3 q{std::fabs(p.x), p.y, p.z};  // the right side mirrors the left
  return SmoothUnion(SdRoundCone(q, a, b, ra, rb), SdRoundCone(q, b, c, rb, rc), k);
}

float HeadField(Vec3 p) {
  Vec3 q{std::fabs(p.x), p.y, p.z};
  float d = SdEllipsoid(p, {0, 62, 12}, {104, 122, 126});                           // cranium
  d = SmoothUnion(d, SdEllipsoid(p, {0, -8, -24}, {84, 104, 96}), 30);              // face and jaw
  d = SmoothUnion(d, SdSphere(p, {0, -86, -68}, 32), 26);                           // chin
  d = SmoothUnion(d, SdSphere(q, {56, 4, -68}, 30), 20);                            // cheekbones
  d = SmoothUnion(d, SdRoundCone(q, {12, 40, -99}, {58, 44, -90}, 13, 10), 14);     // brow ridge
  d = SmoothUnion(d, SdRoundCone(p, {0, 36, -104}, {0, -16, -130}, 9, 15), 12);     // nose
  d = SmoothUnion(d, SdSphere(q, {13, -20, -120}, 11), 8);                          // nostril wings
  d = SmoothSubtract(d, SdSphere(q, {38, 16, -110}, 21), 10);                       // eye sockets
  d = SmoothUnion(d, SdSphere(q, {38, 16, -84}, 19), 4);                            // eyes
  d = SmoothUnion(d, SdRoundCone(q, {0, -43, -114}, {27, -46, -106}, 9, 6), 8);     // upper lip
  d = SmoothUnion(d, SdRoundCone(q, {0, -61, -110}, {23, -59, -103}, 10, 6), 8);    // lower lip
  d = SmoothSubtract(d, SdRoundCone(q, {0, -52, -122}, {30, -52, -110}, 3, 2), 3);  // mouth
  d = SmoothUnion(d, SdEllipsoid(q, {104, 12, 12}, {14, 38, 22}), 10);              // ears
  d = SmoothUnion(d, SdEllipsoid(p, {0, 150, -40}, {78, 42, 70}), 30);              // swept-up hair
  d = SmoothUnion(d, SdRoundCone(p, {0, -100, 18}, {0, -215, 26}, 58, 70), 30);     // neck
  return SmoothSubtract(d, p.y + 192, 8);  // cut flat like a bust's, the edge rounded
}

float HotTeenField(Vec3 p) {
  // The torso is wide enough that the show's camera can orbit inside it at scale 20.
  float d = SdEllipsoid(p, {0, 3, 0}, {11.5f, 15, 8.5f});
  d = SmoothUnion(d, SdEllipsoid(p, {0, -11, 0}, {9.5f, 7, 7.5f}), 4);                                    // hips
  d = SmoothUnion(d, SdRoundCone(p, {0, 15, 0}, {0, 21, 0}, 3.5f, 3), 2);                                 // neck
  d = SmoothUnion(d, SdEllipsoid(p, {0, 25.5f, -0.5f}, {5.5f, 6.5f, 6}), 2);                              // head
  d = SmoothUnion(d, Limbs(p, {10, 12, 0}, {18.5f, 3, -3}, {22, -6.5f, -7}, 3.6f, 2.8f, 2.4f, 1.5f), 3);  // arms
  d = SmoothUnion(d, SdSphere({std::fabs(p.x), p.y, p.z}, {22.3f, -8, -7.5f}, 2.8f), 1.5f);               // hands
  d = SmoothUnion(d, Limbs(p, {5, -13, 0}, {6.5f, -22.5f, -2}, {7, -30, 0.5f}, 4.6f, 3.6f, 2.8f, 2), 3);  // legs
  d = SmoothUnion(d, SdEllipsoid({std::fabs(p.x), p.y, p.z}, {7.3f, -31, -2}, {3, 1.8f, 5}), 1.5f);       // feet
  return d;
}

float PemmickField(Vec3 p) {
  // Mid-dance: arms up in a V, the right knee raised, the head tipped back a little.
  float d = SdEllipsoid(p, {0, 60, 0}, {14, 19, 10});
  d = SmoothUnion(d, SdEllipsoid(p, {0, 43, 0}, {12.5f, 9, 9}), 5);
  d = SmoothUnion(d, SdRoundCone(p, {0, 76, 0}, {0, 83, 1}, 4.5f, 4), 3);
  d = SmoothUnion(d, SdEllipsoid(p, {0, 91, 2}, {7, 8.5f, 7.5f}), 3);
  d = SmoothUnion(d, Limbs(p, {12, 73, 0}, {20, 86, -2}, {27, 99, -3}, 4.2f, 3.3f, 2.6f, 2), 4);  // arms
  d = SmoothUnion(d, SdSphere({std::fabs(p.x), p.y, p.z}, {27.5f, 100, -3}, 3.1f), 1.5f);
  d = SmoothUnion(d, SdRoundCone(p, {-6, 40, 0}, {-7, 21, 1}, 5.5f, 4.3f), 3);  // left leg, standing
  d = SmoothUnion(d, SdRoundCone(p, {-7, 21, 1}, {-7, 3, 0}, 4.3f, 3.2f), 2);
  d = SmoothUnion(d, SdEllipsoid(p, {-7, 2.2f, -3}, {3.6f, 2.2f, 6.5f}), 2);
  d = SmoothUnion(d, SdRoundCone(p, {6, 40, 0}, {9, 31, -16}, 5.5f, 4.3f), 3);  // right leg, raised
  d = SmoothUnion(d, SdRoundCone(p, {9, 31, -16}, {9, 14, -12}, 4.3f, 3.2f), 2);
  d = SmoothUnion(d, SdEllipsoid(p, {9, 12.5f, -15}, {3.6f, 2.2f, 6.5f}), 2);
  return d;
}

float OrlenkField(Vec3 p) {
  // A mascot: big round head with ear discs and an antenna, a pear body, stubby limbs.
  Vec3 q{std::fabs(p.x), p.y, p.z};
  float d = SdEllipsoid(p, {0, 24, 0}, {33, 29, 30});
  d = SmoothSubtract(d, SdSphere(q, {13, 24, -40}, 11), 4);                    // eye hollows
  d = SmoothUnion(d, SdSphere(q, {13, 24, -28.5f}, 9), 2.5f);                  // eyes
  d = SmoothUnion(d, SdRoundCone(q, {31, 26, 0}, {37, 26, 0}, 10, 9), 3);      // ear discs
  d = SmoothUnion(d, SdRoundCone(p, {0, 51, 0}, {4, 57, -3}, 2.2f, 1.6f), 2);  // antenna
  d = SmoothUnion(d, SdSphere(p, {4, 58.5f, -3}, 4), 1);
  d = SmoothUnion(d, SdEllipsoid(p, {0, -20, 0}, {19, 21, 16}), 7);                                  // body
  d = SmoothUnion(d, Limbs(p, {15, -10, 0}, {25, -22, -5}, {27, -31, -8}, 5.5f, 4.6f, 4.4f, 2), 3);  // arms
  d = SmoothUnion(d, Limbs(p, {9, -36, 0}, {11, -48, -1}, {12, -56, -4}, 6.5f, 5.6f, 5.4f, 2), 3);   // legs
  return d;
}

}  // namespace

Mesh HeadMesh() {
  return Sculpt(HeadField, {{-135, -206, -150}, {135, 206, 150}}, 4.0f, 9000, 200, -200);
}

Mesh HotTeenMesh() {
  return Sculpt(HotTeenField, {{-27, -34, -14}, {27, 34, 12}}, 0.55f, 3500, 32, -32);
}

Mesh PemmickMesh() {
  return Sculpt(PemmickField, {{-34, -2, -24}, {34, 106, 14}}, 0.8f, 5000, 102, 0);
}

Mesh OrlenkMesh() {
  // The picture on orlenk is an environment map; reading it by the normal makes the mascot look chrome.
  return MeshImplicitSurface(OrlenkField, {{-52, -64, -36}, {52, 64, 36}}, 1.0f, 5000, [](Vec3, Vec3 n) {
    return Vec2{0.5f + 0.48f * n.x, 0.5f - 0.48f * n.y};
  });
}
