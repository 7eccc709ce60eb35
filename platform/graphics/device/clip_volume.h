// clip_volume.h — whether a box of positions can show at all through the transforms.
//
// Use: BoundsOfPositions(first, count, stride) gives the box round `count` (at least one)
// positions (three floats at the start of each vertex, `stride` bytes apart);
// OutsideClipVolume(box, worldView, projection), the two row-major matrices as the
// device's uniforms hold them, says whether the box lies wholly outside one plane of
// Direct3D's clip volume (-w <= x <= w, -w <= y <= w, 0 <= z <= w), so that no primitive
// inside it could write a pixel. It answers only "surely outside": a box that straddles
// planes counts as visible.
#pragma once

#include <d3d9.h>

#include <cstdint>

struct PositionBounds {
  float min[3], max[3];
};

PositionBounds BoundsOfPositions(const uint8_t* first, UINT count, UINT stride);
bool OutsideClipVolume(const PositionBounds& box, const float worldView[16], const float projection[16]);
