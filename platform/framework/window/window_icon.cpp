#include "window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  float r, g, b, a;
};

// Paints `top` over `base` with the given coverage (0..1).
Colour Over(Colour base, Colour top, float coverage) {
  float a = top.a * coverage;
  float outA = a + base.a * (1 - a);
  if (outA <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * a + b * base.a * (1 - a)) / outA; };
  return {mix(top.r, base.r), mix(top.g, base.g), mix(top.b, base.b), outA};
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is `distance`,
// in units where the icon spans -1..1 and one pixel is `pixel`.
float Coverage(float distance, float pixel) {
  return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

Colour IconPixel(float x, float y, float pixel) {
  const float radius = std::hypot(x, y);
  Colour colour = {0, 0, 0, 0};
  // A deep blue disc, lighter towards the top.
  float shade = 0.5f - 0.5f * y;
  colour = Over(colour, {0.05f + 0.10f * shade, 0.10f + 0.15f * shade, 0.30f + 0.25f * shade, 1},
                Coverage(radius - 0.96f, pixel));
  // The ring.
  colour = Over(colour, {0.55f, 0.90f, 1.0f, 1}, Coverage(std::fabs(radius - 0.56f) - 0.13f, pixel));
  // A spark on the ring's upper right.
  const float spark = std::hypot(x - 0.40f, y + 0.40f);
  colour = Over(colour, {1.0f, 0.92f, 0.60f, 1}, Coverage(spark - 0.20f, pixel));
  return colour;
}

Uint8 Byte(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

}  // namespace

SDL_Surface* DrawWindowIcon(int size) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  const float pixel = 2.0f / static_cast<float>(size);
  for (int row = 0; row < size; ++row) {
    auto* line = static_cast<Uint8*>(surface->pixels) + row * surface->pitch;
    for (int column = 0; column < size; ++column) {
      Colour c = IconPixel((column + 0.5f) * pixel - 1, (row + 0.5f) * pixel - 1, pixel);
      Uint8* p = line + column * 4;
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
    }
  }
  return surface;
}
