/*
 * Fills point fields from one wrapping 32-bit generator, so adding, dropping or reordering a
 * single draw shifts every later value, the second field included.
 */
#include "content/scatter.h"

#include <algorithm>
#include <cstdint>

ScatterPoint g_ScatterCube[kScatterPoints];
ScatterPoint g_CloudField[kScatterPoints];

namespace {

// The C runtime's rand: never seeded, nothing else draws from it.
uint32_t g_nRandomState = 1;

int NextRandom() {
  g_nRandomState = g_nRandomState * 214013u + 2531011u;
  return static_cast<int>((g_nRandomState >> 16) & 0x7fff);
}

}  // namespace

void FillScatter(ScatterPoint* field, int x0, int xRange, int y0, int yRange, int z0, int zRange) {
  for (int i = 0; i < kScatterPoints; ++i) {
    ScatterPoint& point = field[i];
    // A remainder of 0 is raised to 1, so kind 1 comes up about twice as often as 2. From state 1
    // the first draw is 41, and 41 % 3 gives kind 2.
    point.kind = std::clamp(NextRandom() % 3, 1, 3);
    point.x = static_cast<float>(x0 + NextRandom() % xRange);
    point.y = static_cast<float>(y0 + NextRandom() % yRange);
    point.z = static_cast<float>(z0 + NextRandom() % zRange);
  }
}

ScatterPoint GetScatterPoint(const ScatterPoint* field, int i) {
  return field[i];
}

void InitScatterFields() {
  g_nRandomState = 1;
  FillScatter(g_ScatterCube, -100, 200, -100, 200, -100, 200);
  FillScatter(g_CloudField, -500, 1000, 100, 400, -500, 1000);
}
