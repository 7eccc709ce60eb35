// pictures_scenery.cpp — the pictures of places and materials: sky, rock, fire, water,
// the island seen from above, the environment map, nebula, aurora, glow, skin, clouds
// and the falling leaf.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "island_terrain.h"
#include "noise.h"
#include "picture_canvas.h"
#include "pictures.h"

namespace {

constexpr float kPi = 3.14159265f;

// A colour ramp: stops at positions 0…1, linearly between them.
struct Stop {
  float at;
  uint32_t hex;
};
Colour Ramp(std::initializer_list<Stop> stops, float t) {
  const Stop* previous = stops.begin();
  for (const Stop& stop : stops) {
    if (t <= stop.at) {
      if (&stop == previous) return Rgb(stop.hex);
      return MixColour(Rgb(previous->hex), Rgb(stop.hex), (t - previous->at) / (stop.at - previous->at));
    }
    previous = &stop;
  }
  return Rgb(previous->hex);
}

Colour Scale(Colour c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
Colour Plus(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a};
}

void Stars(Image& image, uint64_t seed, int count, float maxV, float brightness) {
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    float x = random.Range(0, image.Width()), y = random.Range(0, image.Height() * maxV);
    float size = 0.5f + 1.6f * std::pow(random.Uniform(), 4.0f);
    image.Glow(x, y, size, {1, 0.95f, 0.9f, brightness * random.Range(0.4f, 1.0f)});
  }
}

// Dusk over a moor: banded sun, three ridges of hills and a lake that mirrors the sky.
Image PaintSkarvemoen(Lettering&) {
  return Stretched(512, 384, 512, 512, [](Image& image) {
    const float horizon = 0.64f;
    auto sky = [&](float v) {
      return Ramp({{0, 0x120a36}, {0.35f, 0x4a1a6a}, {0.62f, 0xd0407a}, {0.8f, 0xff9a4a}, {1, 0xffd27a}}, v / horizon);
    };
    auto ridge = [](float u, int layer) {
      return 0.07f * Fbm(u * (3 + layer * 2.0f), layer * 7.0f, 0.3f, 5) + 0.035f * layer;
    };
    image.Shade([&](float u, float v) {
      if (v < horizon) {
        Colour c = sky(v);
        float dx = (u - 0.5f) * 1.333f, dy = v - (horizon - 0.05f);
        float sun = std::sqrt(dx * dx + dy * dy);
        bool slit = dy > -0.02f && std::fmod((dy + 0.2f) * 90, 1.0f) < 0.18f + dy * 4;
        if (sun < 0.16f && !slit) c = MixColour(Rgb(0xfff2a0), Rgb(0xff5a8a), Clamp01((v - 0.38f) / 0.22f));
        c = Plus(c, Scale(Rgb(0xff7050), 0.35f * std::exp(-sun * sun * 18)));
        // Hills, far to near, each darker and lower.
        for (int layer = 0; layer < 3; ++layer) {
          float top = horizon - 0.03f - ridge(u, 2 - layer) + layer * 0.035f;
          if (v > top) c = MixColour(Ramp({{0, 0x6a2a6a}, {0.5f, 0x2a1238}, {1, 0x0c0612}}, layer / 2.0f), c, 0.15f);
        }
        return c;
      }
      // The lake: the sky mirrored, darkened, broken by ripples.
      float mirror = 2 * horizon - v + 0.004f * std::sin(v * 900) * (v - horizon) * 10;
      Colour c = Scale(sky(std::clamp(mirror, 0.0f, horizon - 0.01f)), 0.55f);
      float dx = std::fabs(u - 0.5f) * 1.333f;
      float glitter = Smoothstep(0.13f, 0.0f, dx) * Clamp01(0.5f + 0.8f * Fbm(u * 20, v * 140, 2, 3));
      return Plus(c, Scale(Rgb(0xffb070), glitter * 0.7f * (1.2f - (v - horizon) * 2)));
    });
    Stars(image, 11, 180, 0.4f, 0.9f);
  });
}

// Rock with mineral veins: the texture of the tower crown, the column of figures and the
// effects' mesh texture. Tiles.
Image PaintCave(Lettering&) {
  Image image(512, 512);
  image.Shade([](float u, float v) {
    float n = Fbm(u * 8, v * 8, 0.5f, 6, 8, 8);
    float cracks = Ridged(u * 4, v * 4, 3.5f, 5, 4, 4);
    Colour rock = Ramp({{0, 0x2a221c}, {0.45f, 0x6a5a4a}, {0.7f, 0x9a8670}, {1, 0xd0bc9c}}, Clamp01(0.5f + 0.6f * n));
    Colour vein = MixColour(Rgb(0x2a9a9a), Rgb(0x9af0e0), Clamp01(n + 0.5f));
    return MixColour(Scale(rock, 0.8f + 0.3f * cracks), vein, Smoothstep(0.8f, 0.95f, cracks) * 0.85f);
  });
  return image;
}

// Fire: hot at the top (v = 0, where the hanging flame starts), cooling downward, tongues
// of flame all through; wraps around in u.
Image PaintFire(Lettering&) {
  Image image(512, 512);
  image.Shade([](float u, float v) {
    float tongues = Fbm(u * 8, v * 5 - Fbm(u * 4, v * 3, 7, 3, 4, 0), 1.5f, 5, 8, 0);
    float heat = 1.0f - 0.75f * v + 0.45f * tongues + 0.25f * Ridged(u * 16, v * 6, 9, 3, 16, 0) - 0.1f;
    return Ramp({{0, 0x140200}, {0.3f, 0x7a0c00}, {0.5f, 0xd83a00}, {0.7f, 0xff8a10}, {0.88f, 0xffd048}, {1, 0xfff6d0}},
                Clamp01(heat));
  });
  return image;
}

// The sea around the island. The show stretches this picture over some 5,800 units, so
// it is painted from the island (the middle) outward: lagoon, surf, deep water with swell.
Image PaintWater(Lettering&) {
  Image image(2048, 2048);
  image.Shade([](float u, float v) {
    float dx = (u - 0.5f) * 1.05f, dz = v - 0.5f;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d < 0.1f) d += 0.004f * Fbm(u * 60, v * 60, 1, 3);  // a ragged lagoon edge
    float swell = Fbm(u * 14, v * 60, 0.2f, 4);
    Colour deep = Ramp({{0, 0x06264a}, {0.5f, 0x0c3f6e}, {1, 0x2a6a9a}}, Clamp01(0.5f + 0.7f * swell));
    Colour lagoon = Ramp({{0, 0x7ad8c8}, {0.5f, 0x2aa8b0}, {1, 0x137a9a}}, Smoothstep(0.0f, 0.06f, d));
    Colour c = MixColour(lagoon, deep, Smoothstep(0.03f, 0.09f, d));
    float ring = std::fabs(d - 0.024f);
    float surf = ring < 0.012f ? Smoothstep(0.012f, 0.0f, ring) * Clamp01(0.6f + Fbm(u * 300, v * 300, 3, 3)) : 0.0f;
    float crest = Smoothstep(0.55f, 0.8f, Fbm(u * 40, v * 160, 5, 3)) * 0.35f;
    return MixColour(c, Rgb(0xf0fbff), std::max(surf * 0.8f, crest));
  });
  return image;
}

// Glowing ribbons on a dark ground: the sphere layers and the beat figure. Wraps in u.
Image PaintBlend(Lettering&) {
  Image image(512, 512);
  image.Shade([](float u, float v) {
    float a = 2 * kPi * u;
    float field = std::sin(3 * a + 6 * v) + std::sin(5 * a - 9 * v + 2 * std::sin(2 * a)) +
                  std::sin(2 * a + 14 * v * v) + 0.6f * Fbm(u * 4, v * 4, 2, 3, 4, 0);
    float ribbon = std::pow(0.5f + 0.5f * std::sin(field * 2.4f), 4.0f);
    Colour hue = Ramp({{0, 0x2a40ff}, {0.33f, 0xff2ad0}, {0.66f, 0x20e8ff}, {1, 0x2a40ff}},
                      0.5f + 0.5f * std::sin(field * 0.8f));
    return Plus(Scale(Rgb(0x0a0620), 1), Scale(hue, ribbon * 1.1f));
  });
  return image;
}

// The island from straight above, coloured by height and slope from its own height field.
Image PaintIsland(Lettering&) {
  constexpr int kSize = 1024;
  const float step = 2 * kIslandHalfSize / kSize;
  // Heights at the texel centres with a one-texel border, for the slopes.
  std::vector<float> heights((kSize + 2) * (kSize + 2));
  auto height = [&](int column, int row) -> float& {
    return heights[static_cast<size_t>(row + 1) * (kSize + 2) + column + 1];
  };
  for (int row = -1; row <= kSize; ++row) {
    for (int column = -1; column <= kSize; ++column) {
      height(column, row) =
          IslandHeight(-kIslandHalfSize + (column + 0.5f) * step, kIslandHalfSize - (row + 0.5f) * step);
    }
  }
  Image image(kSize, kSize);
  image.Shade([&](float u, float v) {
    int column = std::min(kSize - 1, static_cast<int>(u * kSize)),
        row = std::min(kSize - 1, static_cast<int>(v * kSize));
    float x = -kIslandHalfSize + 2 * kIslandHalfSize * u, z = kIslandHalfSize - 2 * kIslandHalfSize * v;
    float h = height(column, row);
    float gx = (height(column + 1, row) - height(column - 1, row)) / (2 * step);
    float gz = (height(column, row - 1) - height(column, row + 1)) / (2 * step);
    float slope = std::sqrt(gx * gx + gz * gz);
    float n = Fbm(x / 40, z / 40, 4, 4);
    Colour c;
    if (h < kShoreHeight) {
      c = MixColour(Rgb(0xd8c890), Rgb(0x3aa0a8), Smoothstep(kShoreHeight, kShoreHeight - 10, h));
    } else if (h < kShoreHeight + 6) {
      c = Scale(Rgb(0xeadba6), 0.95f + 0.08f * n);
    } else {
      Colour grass = MixColour(Rgb(0x6aa83e), Rgb(0x3e7a2c), Clamp01(0.5f + n));
      Colour forest = Scale(Rgb(0x245a24), 0.85f + 0.3f * Fbm(x / 8, z / 8, 6, 3));
      c = MixColour(grass, forest, Smoothstep(0.05f, 0.3f, Fbm(x / 90, z / 90, 8, 4)) * Smoothstep(70, 20, h));
      Colour rock = MixColour(Rgb(0x7a6e60), Rgb(0xcac2b2), Smoothstep(60, 150, h));
      c = MixColour(c, rock, std::max(Smoothstep(0.55f, 0.9f, slope), Smoothstep(80, 120, h)));
    }
    // The headland's landing ring, where the small head comes down.
    float pad = std::sqrt((x - kPadX) * (x - kPadX) + (z - kPadZ) * (z - kPadZ));
    if (pad < kPadRadius) c = MixColour(c, Rgb(0xa49c8c), Smoothstep(kPadRadius, kPadRadius - 12, pad));
    c = MixColour(c, Rgb(0xfff0a0), Smoothstep(2.5f, 0.5f, std::fabs(pad - 24)) * 0.9f);
    c = MixColour(c, Rgb(0xff6a3a), Smoothstep(2.0f, 0.5f, std::fabs(pad - 16)) * 0.8f);
    // Light from the north-west, so the relief reads even unlit.
    float shade = std::clamp(1.0f + 1.6f * (gx * 0.6f - gz * 0.6f), 0.6f, 1.25f);
    return Scale(c, shade);
  });
  return image;
}

// Aurora curtains on black for the great walls, drawn additively. Wraps in u; the top of
// the wall (v = 0) is what the camera sees most.
Image PaintDes(Lettering&) {
  Image image(1024, 512);
  image.Shade([](float u, float v) {
    float a = 2 * kPi * u;
    Colour c = Rgb(0x000000);
    for (int curtain = 0; curtain < 3; ++curtain) {
      float centre = 0.22f + 0.16f * curtain + 0.08f * std::sin(a * (2 + curtain) + curtain * 1.7f) +
                     0.04f * Fbm(u * 4, curtain * 3.0f, 1, 3, 4, 0);
      float below = v - centre;
      float body = below > 0 ? std::exp(-below * below * 300) : std::exp(-below * below * 25);
      float rays = 0.35f + 0.65f * Clamp01(0.5f + Fbm(u * 64, v * 1.5f + curtain, 2, 3, 64, 0));
      Colour hue = MixColour(Rgb(0x30ff90), Rgb(0xb040ff), Clamp01(-below * 5 + 0.2f * curtain));
      // Dim enough that the walls, their caps and the echo panels can add up without burning out.
      c = Plus(c, Scale(hue, body * rays * 0.42f));
    }
    return c;
  });
  return image;
}

// Sphere map: a chrome ball's picture of a sunset over dark hills and a checkered floor. The
// hills run through the middle of the ball, where a surface faces the viewer, so chrome reads
// by a dark band between bright sky and floor; the opening draws it in thick white fog,
// where only strong darks still show.
Image PaintEnv(Lettering&) {
  Image image(512, 512);
  const float sunX = -0.45f, sunY = 0.35f, sunZ = -0.82f;
  image.Shade([&](float u, float v) {
    float nx = 2 * u - 1, ny = 1 - 2 * v, r2 = nx * nx + ny * ny;
    if (r2 > 1) return Rgb(0x140a28);
    float nz = -std::sqrt(1 - r2);
    // Reflect the view ray (0, 0, 1) about the normal.
    float rx = -2 * nz * nx, ry = -2 * nz * ny, rz = 1 - 2 * nz * nz;
    float azimuth = std::atan2(rx, rz) / (2 * kPi) + 0.5f;
    float hills = 0.1f + 0.09f * Fbm(azimuth * 6, 0.5f, 3, 4, 6, 0);
    Colour c;
    if (ry >= hills) {
      float height = (ry - hills) / (1 - hills);
      c = Ramp({{0, 0xffd890}, {0.1f, 0xff7040}, {0.3f, 0xd02a80}, {0.6f, 0x3a2090}, {1, 0x0c0c3a}}, std::sqrt(height));
      float cloud = Smoothstep(0.15f, 0.6f, Fbm(rx * 3 / (ry + 0.3f), rz * 3 / (ry + 0.3f), 1, 4));
      c = MixColour(c, Rgb(0xffa0c0), cloud * 0.35f * (1 - ry));
      float sun = rx * sunX + ry * sunY + rz * sunZ;
      c = Plus(c, Scale(Rgb(0xfff0c0), std::pow(std::max(sun, 0.0f), 60.0f) * 2));
    } else if (ry >= 0) {
      // The hills, lit at their crests by the sunset.
      c = MixColour(Rgb(0x140822), Rgb(0x5a1a4a), Smoothstep(hills - 0.03f, hills, ry));
    } else {
      float fx = rx / -ry, fz = rz / -ry;
      bool check = (static_cast<int>(std::floor(fx * 2)) + static_cast<int>(std::floor(fz * 2))) & 1;
      Colour floor = check ? Rgb(0xc01880) : Rgb(0x0c0418);
      c = MixColour(floor, Rgb(0x2a0c30), Smoothstep(-0.3f, 0.0f, ry));
    }
    // The ball darkens towards its rim.
    return Scale(c, 1 - 0.35f * Smoothstep(0.7f, 1.0f, r2));
  });
  return image;
}

// A nebula with stars: the backdrop of the beat scenes, drawn additively on black.
Image PaintMiback(Lettering&) {
  Image image(512, 512);
  image.Shade([](float u, float v) {
    float dx = u - 0.55f, dy = v - 0.45f;
    float core = std::exp(-(dx * dx + dy * dy) * 9);
    float gas = Clamp01(0.5f + Fbm(u * 3, v * 3, 1, 6)) * (0.35f + 0.9f * core);
    float dust = Smoothstep(0.1f, 0.5f, Ridged(u * 3, v * 3, 4, 4));
    Colour c = Ramp({{0, 0x000000}, {0.35f, 0x1a0a40}, {0.6f, 0x6a1a8a}, {0.8f, 0xe04a9a}, {1, 0xffd0e0}}, gas);
    return Scale(Plus(c, Scale(Rgb(0x2050ff), dust * 0.25f * (1 - core))), 1);
  });
  Stars(image, 23, 400, 1.0f, 1.0f);
  return image;
}

// A square picture shaded by the distance from its centre (1 at the middle of an edge)
// and the angle around it.
Image Radial(int size, const std::function<Colour(float r, float angle)>& shade) {
  Image image(size, size);
  image.Shade([&](float u, float v) {
    float dx = 2 * u - 1, dy = 2 * v - 1;
    return shade(std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx));
  });
  return image;
}

// Sphere map for the glow target: hot where a surface faces the camera, red at the rim; not
// white, since the glow panel it ends up on is added over a bright picture.
Image PaintGlow(Lettering&) {
  return Radial(256, [](float r, float) {
    return Ramp({{0, 0xffe8b0}, {0.25f, 0xffb040}, {0.5f, 0xd05010}, {0.8f, 0x501004}, {1, 0x000000}}, r);
  });
}

// A heat flare with alpha.
Image PaintHot(Lettering&) {
  return Radial(256, [](float r, float angle) {
    Colour c = Ramp({{0, 0xffffe0}, {0.3f, 0xffb040}, {1, 0xff3000}}, r);
    c.a = Smoothstep(1.0f, 0.1f, r * (0.8f + 0.2f * std::sin(angle * 12)));
    return c;
  });
}

// The head's skin, wrapped around it: u = 0.5 faces front, v runs from the crown (0) to
// the base of the neck (1); the features sit where the head's shape has them.
Image PaintHead(Lettering&) {
  Image image(1024, 512);
  image.Shade([](float u, float v) {
    float angle = (u - 0.5f) * 360, side = std::fabs(angle), y = 200 - 400 * v;  // degrees, mesh units
    Colour skin = Scale(Ramp({{0, 0xf0c8a0}, {0.6f, 0xd8a078}, {1, 0xb07850}}, side / 180),
                        0.95f + 0.08f * Fbm(u * 40, v * 20, 1, 3));
    skin =
        MixColour(skin, Rgb(0xf08070), 0.35f * std::exp(-((side - 34) * (side - 34) / 120 + (y + 8) * (y + 8) / 500)));
    skin = Scale(skin, y < -100 ? 0.8f + 0.2f * Smoothstep(-190, -110, y) : 1.0f);
    // Eyes: white, iris, pupil, a catch light, a lid line.
    float ex = (side - 20.2f) / 8.5f, ey = (y - 16) / 13;
    float eye = ex * ex + ey * ey;
    if (eye < 1) {
      float ix = (side - 20.2f) / 3.8f, iy = (y - 15) / 8.5f, iris = std::sqrt(ix * ix + iy * iy);
      skin =
          MixColour(Rgb(0xf8f4f0),
                    Ramp({{0, 0x101010}, {0.45f, 0x102a50}, {0.5f, 0x2a7ab8}, {0.95f, 0x3a9ad0}, {1, 0x10304a}}, iris),
                    iris < 1 ? 1.0f : 0.0f);
      float glint = (side - 18.8f) * (side - 18.8f) / 0.8f + (y - 19) * (y - 19) / 4;
      skin = MixColour(skin, Rgb(0xffffff), glint < 1 ? 1.0f : 0.0f);
    }
    skin = MixColour(skin, Rgb(0x2a1410), Smoothstep(1.3f, 1.0f, eye) * Smoothstep(0.0f, 1.0f, ey) * (eye > 0.85f));
    // Brows and lips.
    float brow = std::fabs(y - (46 - 0.02f * (side - 20) * (side - 20))) < 4.5f && side > 7 && side < 33;
    skin = MixColour(skin, Rgb(0x3a2014), brow ? 0.9f : 0.0f);
    float lx = side / 15, ly = (y + 52) / 10;
    if (lx * lx + ly * ly < 1) skin = MixColour(skin, Rgb(0xc24858), 0.85f);
    if (std::fabs(y + 52) < 1.5f && side < 13) skin = Rgb(0x4a1018);
    // Hair: from the forehead's top over the crown and down the back to the nape.
    float hairline = 100 - 60 * Smoothstep(30, 90, side) - 110 * Smoothstep(100, 150, side);
    float strands = 0.75f + 0.25f * Fbm(u * 160, v * 6, 3, 3, 160, 0);
    Colour hair = Scale(MixColour(Rgb(0x2a1a40), Rgb(0x6a3a8a), Clamp01(Fbm(u * 8, v * 8, 5, 3) + 0.3f)), strands);
    return MixColour(skin, hair, Smoothstep(hairline - 3, hairline + 3, y));
  });
  return image;
}

// The backdrop inside the giant figure: a banded sunset sky all the way round.
Image PaintCbg(Lettering&) {
  Image image(1024, 512);
  image.Shade([](float u, float v) {
    float a = 2 * kPi * u;
    Colour c = Ramp(
        {{0, 0x1a0640}, {0.3f, 0x6a1a8a}, {0.5f, 0xff3a80}, {0.62f, 0xffa83a}, {0.75f, 0xd02a40}, {1, 0x28040c}}, v);
    float bands = 0.5f + 0.5f * std::sin(3 * a + 18 * v + 2.5f * Fbm(u * 4, v * 4, 3, 3, 4, 0));
    c = Scale(c, 0.75f + 0.4f * bands * bands);
    return c;
  });
  Stars(image, 37, 260, 0.35f, 0.8f);
  return image;
}

Image PaintBlack(Lettering&) {
  return Image(64, 64, {0, 0, 0, 1});
}

// A heaped cloud on a transparent ground, filling most of its picture: the show's billboards are
// small and mostly seen from below against a pale lilac sky, so the body is a sunlit white
// crown over a blue-grey belly with a bright rim where the light shines through its edge.
Image PaintCloud(uint64_t seed) {
  Image image(256, 128);
  Random random(seed);
  struct Puff {
    float x, y, r;
  };
  std::vector<Puff> puffs;
  // A flat-bottomed body with puffs heaped on top of it, out to the picture's edges.
  puffs.push_back({0.5f, 0.62f, 0.32f});
  for (int i = 0; i < 12; ++i) {
    float x = random.Range(0.14f, 0.86f);
    puffs.push_back({x, random.Range(0.38f, 0.6f), random.Range(0.24f, 0.38f) * (1 - std::fabs(x - 0.5f))});
  }
  float offset = random.Range(0, 50);
  image.Shade([&](float u, float v) {
    float density = 0;
    for (const Puff& puff : puffs) {
      float dx = (u - puff.x) * 2, dy = v - puff.y;
      density = std::max(density, 1 - std::sqrt(dx * dx + dy * dy) / puff.r);
    }
    density = std::min(density, Smoothstep(0.92f, 0.78f, v));  // the flat underside
    density += 0.3f * Fbm(u * 10, v * 5, offset, 4) * Smoothstep(-0.25f, 0.15f, density);
    float belly = Smoothstep(0.2f, 0.6f, v) * Smoothstep(0.0f, 0.35f, density);
    Colour c = MixColour(Rgb(0xfffaf0), Rgb(0x585c8e), belly * 0.9f);
    c = MixColour(c, Rgb(0xffffff), Smoothstep(0.16f, 0.02f, density) * 0.7f);  // the lit rim
    c.a = Smoothstep(0.0f, 0.2f, density) * Smoothstep(0.0f, 0.05f, std::min({u, 1 - u, v, 1 - v}));
    return c;
  });
  return image;
}

// A five-lobed autumn leaf with veins and a dark rim, on a transparent ground: deep reds,
// so that it still reads as a leaf through the opening's white fog.
Image PaintLeaf(Lettering&) {
  Image image(256, 256);
  image.Shade([](float u, float v) {
    float x = (u - 0.5f) * 2, y = (0.55f - v) * 2;
    // Turned a little, the stem pointing down and left.
    float c0 = std::cos(0.35f), s0 = std::sin(0.35f);
    float px = c0 * x - s0 * y, py = s0 * x + c0 * y;
    float r = std::sqrt(px * px + py * py), a = std::atan2(px, py);
    // Pointed lobes with a toothed edge, narrowing to nothing where the stem leaves.
    float lobes =
        0.5f + 0.45f * std::pow(1 - std::fabs(std::sin(2.5f * a)), 0.6f) + 0.03f * std::fabs(std::sin(24 * a));
    float outline = 0.86f * lobes * Smoothstep(3.05f, 2.5f, std::fabs(a));
    float edge = outline - r;
    Colour c = Ramp({{0, 0xffb830}, {0.4f, 0xe84a10}, {0.75f, 0xa01408}, {1, 0x5a0806}},
                    Clamp01(r / 0.8f + 0.25f * Fbm(u * 6, v * 6, 2, 3)));
    float lobe = std::round(a / (2 * kPi / 5)) * (2 * kPi / 5);
    float vein = std::fabs(std::sin(a - lobe)) * r;
    c = MixColour(c, Rgb(0xffe890), Smoothstep(0.02f, 0.005f, vein) * (r < outline * 0.9f));
    c = Scale(c, 0.45f + 0.55f * Smoothstep(0.0f, 0.07f, edge));
    float stem = (px > -0.03f && px < 0.03f && py < 0 && py > -0.85f) ? 1.0f : 0.0f;
    c.a = std::max(Smoothstep(-0.01f, 0.01f, edge), stem);
    if (stem > 0 && edge < 0) c = Rgb(0x8a3a10);
    return c;
  });
  return image;
}

}  // namespace

std::vector<PictureFile> SceneryPictures() {
  return {{"Textures/black.jpg", PaintBlack},
          {"Textures/skarvemoen.jpg", PaintSkarvemoen},
          {"Textures/cave.jpg", PaintCave},
          {"Textures/fire.bmp", PaintFire},
          {"Textures/water.jpg", PaintWater},
          {"Textures/blend.jpg", PaintBlend},
          {"Textures/hot.png", PaintHot},
          {"Textures/island.jpg", PaintIsland},
          {"Textures/des.jpg", PaintDes},
          {"Textures/env.jpg", PaintEnv},
          {"Textures/miback.jpg", PaintMiback},
          {"Textures/glow.jpg", PaintGlow},
          {"Textures/cBG.jpg", PaintCbg},
          {"Textures/leaf.png", PaintLeaf},
          {"Textures/head.jpg", PaintHead},
          {"Textures/cloud1.png", [](Lettering&) { return PaintCloud(101); }},
          {"Textures/cloud2.png", [](Lettering&) { return PaintCloud(202); }},
          {"Textures/cloud3.png", [](Lettering&) { return PaintCloud(303); }}};
}
