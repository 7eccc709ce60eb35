// island_terrain.h — the island's height field, shared by its mesh and its picture.
//
// Mesh units: the shore sits at y = −50 (the water level once the show scales the island
// by 0.3 and the water lies at −15), the land rises to a peak of about 150 near the
// middle, and a flat headland at y = 3.3 around (−60, −340) is where the small head lands
// (world height 1 at the show's scale). The field covers x and z from −kIslandHalfSize
// to kIslandHalfSize; texture coordinates map that square straight down, u along +x and
// v along −z.
#pragma once

inline constexpr float kIslandHalfSize = 440;
inline constexpr float kShoreHeight = -50;
inline constexpr float kPadX = -60, kPadZ = -340, kPadHeight = 3.3f, kPadRadius = 75;

float IslandHeight(float x, float z);
