// island_terrain.cpp — coastline, hills, ridges and the landing headland.
#include "island_terrain.h"

#include <cmath>

#include "noise.h"

float IslandHeight(float x, float z) {
  float r = std::sqrt(x * x + z * z), angle = std::atan2(z, x);
  // A ragged coast, pushed out towards the headland so that it stands inland of the beach.
  float padAngle = std::atan2(kPadZ, kPadX);
  float towardsPad = 0.5f + 0.5f * std::cos(angle - padAngle);
  float coast =
      345 + 30 * Fbm(std::cos(angle) * 1.7f + 3, std::sin(angle) * 1.7f + 3, 0.5f, 3) + 70 * towardsPad * towardsPad;
  float rn = r / coast;
  if (rn >= 1) return kShoreHeight - 14 * Smoothstep(1.0f, 1.12f, rn);

  float beach = 6 * Smoothstep(1.0f, 0.93f, rn);
  float inland = Smoothstep(0.97f, 0.82f, rn);
  // The peak stands a little north-east of the middle.
  float px = x - 40, pz = z - 60;
  float fromPeak = std::sqrt(px * px + pz * pz) / coast;
  float hills =
      230 * std::pow(std::fmax(0.0f, 1 - fromPeak * 1.05f), 1.6f) * (0.8f + 0.3f * Fbm(x / 160, z / 160, 1.3f, 5));
  float ridges = 28 * Ridged(x / 110, z / 110, 2.7f, 4) * (1 - rn);
  float height = kShoreHeight + beach + inland * (hills + ridges + 8);

  float dx = x - kPadX, dz = z - kPadZ;
  float pad = Smoothstep(kPadRadius + 110, kPadRadius, std::sqrt(dx * dx + dz * dz));
  return Mix(height, kPadHeight, pad);
}
