// image.h — the canvas every picture is painted on.
//
// An Image holds premultiplied RGBA floats (0…1), row 0 at the top, so painting is plain
// "over" compositing: Over(x, y, colour, coverage). Painters fill whole images with
// Shade (a function of the pixel centre in 0…1 coordinates) and lay shapes and text over
// them. ToRgba8 un-premultiplies for the file writers and, where a pixel is transparent,
// borrows the colour of nearby opaque pixels so that filtering never pulls in black
// fringes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

Colour Rgb(uint32_t hex, float alpha = 1);  // 0xRRGGBB
Colour MixColour(Colour a, Colour b, float t);

class Image {
 public:
  Image(int width, int height, Colour fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Premultiplied pixel.
  Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Colour& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Sets every pixel to shade(u, v) (straight alpha), u and v the pixel centre in 0…1.
  void Shade(const std::function<Colour(float u, float v)>& shade);

  // Lays colour (straight alpha) over pixel (x, y) with the given coverage; clipped.
  void Over(int x, int y, Colour colour, float coverage = 1);

  // Anti-aliased shapes in pixel coordinates.
  void FillRect(float x0, float y0, float x1, float y1, Colour colour);
  void FillEllipse(float cx, float cy, float rx, float ry, Colour colour);
  void StrokeEllipse(float cx, float cy, float rx, float ry, float width, Colour colour);
  void Line(float x0, float y0, float x1, float y1, float width, Colour colour);
  // A soft round light: colour added with a Gaussian falloff of the given radius (it also
  // makes transparent pixels show, as a glow on an overlay).
  void Glow(float cx, float cy, float radius, Colour colour);

  // Lays another image over this one, its top-left corner at (x, y).
  void Composite(const Image& top, int x, int y);

  // Straight-alpha 8-bit RGBA rows, transparent pixels coloured from their neighbours.
  std::vector<uint8_t> ToRgba8() const;

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// The image scaled to a new size (averaged when shrinking, interpolated when growing;
// premultiplied, so edges stay clean).
Image Resample(const Image& image, int width, int height);

// Box blur of every channel, run three times (close to a Gaussian of about radius × 1.7).
Image Blur(const Image& image, int radius);
