#include "clip_volume.h"

#include <algorithm>
#include <cstring>

namespace {

// The row vector (p, 1) times a row-major 4x4 matrix.
void TransformRow(const float p[4], const float m[16], float out[4]) {
  for (int column = 0; column < 4; ++column)
    out[column] = p[0] * m[column] + p[1] * m[4 + column] + p[2] * m[8 + column] + p[3] * m[12 + column];
}

}  // namespace

PositionBounds BoundsOfPositions(const uint8_t* first, UINT count, UINT stride) {
  PositionBounds box;
  std::memcpy(box.min, first, sizeof box.min);
  std::memcpy(box.max, first, sizeof box.max);
  for (UINT i = 1; i < count; ++i) {
    float p[3];
    std::memcpy(p, first + size_t(i) * stride, sizeof p);
    for (int axis = 0; axis < 3; ++axis) {
      box.min[axis] = std::min(box.min[axis], p[axis]);
      box.max[axis] = std::max(box.max[axis], p[axis]);
    }
  }
  return box;
}

bool OutsideClipVolume(const PositionBounds& box, const float worldView[16], const float projection[16]) {
  // Each plane is a half-space in homogeneous coordinates, so the box, whose image is the
  // hull of its corners' images, is outside a plane when all eight corners are.
  unsigned outsideAll = 0x3f;
  for (int corner = 0; corner < 8; ++corner) {
    const float p[4] = {corner & 1 ? box.max[0] : box.min[0], corner & 2 ? box.max[1] : box.min[1],
                        corner & 4 ? box.max[2] : box.min[2], 1};
    float eye[4], clip[4];
    TransformRow(p, worldView, eye);
    TransformRow(eye, projection, clip);
    const float x = clip[0], y = clip[1], z = clip[2], w = clip[3];
    const unsigned outside = unsigned(x < -w) | unsigned(x > w) << 1 | unsigned(y < -w) << 2 | unsigned(y > w) << 3 |
                             unsigned(z < 0) << 4 | unsigned(z > w) << 5;
    outsideAll &= outside;
    if (!outsideAll) return false;
  }
  return true;
}
