// picture_canvas.cpp — screen-shaped and stretched painting.
#include "picture_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Bilinear sample of premultiplied pixels at (u, v) in 0…1, clamped at the edges.
Colour SampleImage(const Image& image, float u, float v) {
  // Pixel centres lie at half steps, hence the −0.5: on a 1024-wide image u = 0.5 gives 511.5, an
  // even blend of columns 511 and 512. Clamping makes coordinates outside 0…1 repeat the edge
  // pixel.
  float x = std::clamp(u * image.Width() - 0.5f, 0.0f, image.Width() - 1.0f);
  float y = std::clamp(v * image.Height() - 0.5f, 0.0f, image.Height() - 1.0f);
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  int x1 = std::min(x0 + 1, image.Width() - 1), y1 = std::min(y0 + 1, image.Height() - 1);
  float fx = x - x0, fy = y - y0;
  Colour top = MixColour(image.At(x0, y0), image.At(x1, y0), fx);
  Colour bottom = MixColour(image.At(x0, y1), image.At(x1, y1), fx);
  return MixColour(top, bottom, fy);
}

}  // namespace

Image ScreenPicture(int size, ScreenCrop crop, const std::function<void(Image& screen)>& paint) {
  Image screen(1024, 768);
  paint(screen);
  Image texture(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Stretches the visible part of the texture over the whole screen. With crop.u = 0.0098 and
      // size 1024, x = 0 gives u of about −0.0095, which SampleImage clamps to the left edge. Each
      // crop must stay below 0.5, or the divisor reaches zero.
      float u = ((x + 0.5f) / size - crop.u) / (1 - 2 * crop.u);
      float v = ((y + 0.5f) / size - crop.v) / (1 - 2 * crop.v);
      texture.At(x, y) = SampleImage(screen, u, v);
    }
  }
  return texture;
}

Image Stretched(int seenWidth, int seenHeight, int width, int height, const std::function<void(Image& seen)>& paint) {
  Image seen(seenWidth, seenHeight);
  paint(seen);
  // Equal sizes skip the resampling, so the painted pixels come back unchanged.
  return seenWidth == width && seenHeight == height ? seen : Resample(seen, width, height);
}
