// image.cpp — painting and compositing on premultiplied float pixels.
#include "image.h"

#include <algorithm>
#include <cmath>

// Takes 0xRRGGBB and ignores the top byte. The result is straight, not premultiplied: 0x804020 at
// alpha 0.5 keeps a red of 128 / 255, about 0.5.
Colour Rgb(uint32_t hex, float alpha) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}

Colour MixColour(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {
  // The fill is straight and the pixels are premultiplied, so red at alpha 0.5 is stored as (0.5,
  // 0, 0, 0.5).
  for (Colour& pixel : pixels_) pixel = {fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
}

// Replaces pixels instead of blending. The function is sampled at pixel centres, so a width of 4
// gives u = 0.125, 0.375, 0.625 and 0.875. Clamping before multiplying keeps each colour channel
// at or below alpha.
void Image::Shade(const std::function<Colour(float u, float v)>& shade) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Colour c = shade((x + 0.5f) / width_, (y + 0.5f) / height_);
      float a = std::clamp(c.a, 0.0f, 1.0f);
      At(x, y) = {std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a, std::clamp(c.b, 0.0f, 1.0f) * a, a};
    }
  }
}

// Takes a straight colour. White at alpha 0.5 and coverage 0.5 has a = 0.25, which turns opaque
// black into 0.25 grey and leaves its alpha at 1. Positions outside the image are ignored, so
// shapes may cross its edges.
void Image::Over(int x, int y, Colour colour, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  Colour& d = At(x, y);
  d = {colour.r * a + d.r * (1 - a), colour.g * a + d.g * (1 - a), colour.b * a + d.b * (1 - a), a + d.a * (1 - a)};
}

namespace {

// Calls paint(x, y, coverage) over the pixels of a box, with coverage from a signed
// distance (negative inside) measured in pixels.
template <typename Distance>
void PaintByDistance(Image& image, float x0, float y0, float x1, float y1, Distance distance, Colour colour) {
  // The box grows by a pixel for the soft edge and is then cut to the image; a shape wholly
  // outside leaves an empty range.
  int left = std::max(0, static_cast<int>(std::floor(x0 - 1))),
      right = std::min(image.Width() - 1, static_cast<int>(x1 + 1));
  int top = std::max(0, static_cast<int>(std::floor(y0 - 1))),
      bottom = std::min(image.Height() - 1, static_cast<int>(y1 + 1));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      float d = distance(x + 0.5f, y + 0.5f);
      // A centre on the outline is half covered, one half a pixel inside fully and one half a
      // pixel outside not at all.
      image.Over(x, y, colour, std::clamp(0.5f - d, 0.0f, 1.0f));
    }
  }
}

}  // namespace

// The distance is the largest of the four distances to the sides. With a left edge at 10, pixel 9
// has d = 0.5 and stays clear while pixel 10 has d = -0.5 and is filled, so whole-number edges
// come out sharp.
void Image::FillRect(float x0, float y0, float x1, float y1, Colour colour) {
  PaintByDistance(
      *this, x0, y0, x1, y1,
      [&](float px, float py) { return std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1)); }, colour);
}

namespace {
// Approximate distance to an ellipse's outline, in pixels (exact for circles).
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry) {
  // Scaled so that the outline lies at k = 1, with k below 1 inside; both radii must be non-zero.
  float dx = (px - cx) / rx, dy = (py - cy) / ry;
  float k = std::sqrt(dx * dx + dy * dy);
  float gradient = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
  // At the exact centre k and the gradient are both zero, so the division is replaced by the depth
  // there, the shorter radius.
  return gradient > 0 ? (k * k - 1) / (2 * k * gradient) : -std::min(rx, ry);
}
}  // namespace

void Image::FillEllipse(float cx, float cy, float rx, float ry, Colour colour) {
  PaintByDistance(
      *this, cx - rx, cy - ry, cx + rx, cy + ry,
      [&](float px, float py) { return EllipseDistance(px, py, cx, cy, rx, ry); }, colour);
}

// Taking the absolute distance and subtracting half the width turns the filled shape into a ring
// centred on the outline.
void Image::StrokeEllipse(float cx, float cy, float rx, float ry, float width, Colour colour) {
  PaintByDistance(
      *this, cx - rx - width, cy - ry - width, cx + rx + width, cy + ry + width,
      [&](float px, float py) { return std::fabs(EllipseDistance(px, py, cx, cy, rx, ry)) - width / 2; }, colour);
}

void Image::Line(float x0, float y0, float x1, float y1, float width, Colour colour) {
  // The floor keeps a line of no length from dividing by zero; it becomes a round dot.
  float dx = x1 - x0, dy = y1 - y0, lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
  PaintByDistance(
      *this, std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width, std::max(y0, y1) + width,
      [&](float px, float py) {
        // The nearest point on the segment. Clamping t gives round ends: from (0, 0) to (10, 0),
        // the point (12, 0) has t = 1.2, cut to 1, and lies 2 from the end.
        float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f);
        float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
        return std::sqrt(ex * ex + ey * ey) - width / 2;
      },
      colour);
}

void Image::Glow(float cx, float cy, float radius, Colour colour) {
  // At three radii the falloff is exp(-9), about 0.0001, so the cut is not visible.
  int reach = static_cast<int>(radius * 3);
  for (int y = std::max(0, static_cast<int>(cy) - reach); y <= std::min(height_ - 1, static_cast<int>(cy) + reach);
       ++y) {
    for (int x = std::max(0, static_cast<int>(cx) - reach); x <= std::min(width_ - 1, static_cast<int>(cx) + reach);
         ++x) {
      float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
      float k = colour.a * std::exp(-(dx * dx + dy * dy));
      Colour& d = At(x, y);
      d.a += k * (1 - d.a);
      // Light is added, not blended over, and capped at alpha to keep the pixel validly
      // premultiplied. The alpha must therefore be raised first: 0.5 with k = 0.5 gives 0.75.
      d.r = std::min(d.a, d.r + colour.r * k), d.g = std::min(d.a, d.g + colour.g * k),
      d.b = std::min(d.a, d.b + colour.b * k);
    }
  }
}

void Image::Composite(const Image& top, int x, int y) {
  for (int ty = 0; ty < top.Height(); ++ty) {
    for (int tx = 0; tx < top.Width(); ++tx) {
      int px = x + tx, py = y + ty;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      const Colour& s = top.At(tx, ty);
      Colour& d = At(px, py);
      // Both images are premultiplied, so the top colour is not multiplied by its alpha again. The
      // right side is complete before the assignment, so it still uses the old alpha.
      d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)};
    }
  }
}

std::vector<uint8_t> Image::ToRgba8() const {
  // Colour for transparent pixels: the premultiplied colour around them, blurred wide
  // (an opaque picture has none, and skips the blur).
  bool opaque = std::all_of(pixels_.begin(), pixels_.end(), [](const Colour& p) { return p.a >= 1; });
  Image bled = opaque ? Image(1, 1) : Blur(*this, 6);
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Colour& p = At(x, y);
      Colour straight = p.a > 1e-6f ? Colour{p.r / p.a, p.g / p.a, p.b / p.a, p.a} : Colour{0, 0, 0, 0};
      // Filtering straight-alpha pixels mixes in the colour of transparent ones too, and black
      // there would draw dark fringes. At alpha 0.25 the colour is half its own and half the
      // blurred one, at 0 wholly blurred; alpha itself is unchanged.
      if (p.a < 0.5f && bled.At(x, y).a > 1e-4f) {
        const Colour& b = bled.At(x, y);
        // The more transparent the pixel, the more of its neighbours' colour it takes.
        straight = MixColour({b.r / b.a, b.g / b.a, b.b / b.a, p.a}, straight, p.a / 0.5f);
      }
      size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
      out[i] = byte(straight.r), out[i + 1] = byte(straight.g), out[i + 2] = byte(straight.b), out[i + 3] = byte(p.a);
    }
  }
  return out;
}

namespace {
// One axis of a separable resample with a tent filter as wide as a destination texel
// (and at least a source texel), which averages when shrinking and interpolates when growing.
std::vector<Colour> ResampleLines(const std::vector<Colour>& in, int length, int lines, int newLength,
                                  bool horizontal) {
  std::vector<Colour> out(static_cast<size_t>(newLength) * lines);
  // Shrinking 8 to 4 gives a scale and radius of 2; growing 4 to 8 gives a scale of 0.5, with the
  // radius held at 1.
  float scale = static_cast<float>(length) / newLength, radius = std::max(1.0f, scale);
  for (int i = 0; i < newLength; ++i) {
    // Destination centre in source indices. In the 8 to 4 case the first is 0.5, so texels 0, 1
    // and 2 weigh 0.75, 0.75 and 0.25.
    float centre = (i + 0.5f) * scale - 0.5f;
    int first = std::max(0, static_cast<int>(std::ceil(centre - radius))),
        last = std::min(length - 1, static_cast<int>(centre + radius));
    std::vector<float> weights;
    float total = 0;
    for (int k = first; k <= last; ++k)
      total += weights.emplace_back(std::max(0.0f, 1 - std::fabs(k - centre) / radius));
    for (int line = 0; line < lines; ++line) {
      Colour sum{0, 0, 0, 0};
      for (int k = first; k <= last; ++k) {
        const Colour& c =
            horizontal ? in[static_cast<size_t>(line) * length + k] : in[static_cast<size_t>(k) * lines + line];
        // Dividing by the total, 1.75 in that case, keeps the brightness right where the tent is
        // cut off at an edge.
        float w = weights[k - first] / total;
        sum.r += c.r * w, sum.g += c.g * w, sum.b += c.b * w, sum.a += c.a * w;
      }
      (horizontal ? out[static_cast<size_t>(line) * newLength + i] : out[static_cast<size_t>(i) * lines + line]) = sum;
    }
  }
  return out;
}
}  // namespace

Image Resample(const Image& image, int width, int height) {
  std::vector<Colour> pixels(&image.At(0, 0), &image.At(0, 0) + static_cast<size_t>(image.Width()) * image.Height());
  // The rows already have the new width when the columns are done, so the second pass takes width
  // as its line count. Working on premultiplied pixels keeps transparent ones from tinting their
  // neighbours.
  pixels = ResampleLines(pixels, image.Width(), image.Height(), width, true);
  pixels = ResampleLines(pixels, image.Height(), width, height, false);
  Image out(width, height);
  std::copy(pixels.begin(), pixels.end(), &out.At(0, 0));
  return out;
}

namespace {
// One horizontal or vertical running-sum box pass, edges clamped.
void BoxPass(const std::vector<Colour>& in, std::vector<Colour>& out, int width, int height, int radius,
             bool horizontal) {
  int length = horizontal ? width : height, lines = horizontal ? height : width;
  float scale = 1.0f / (2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    // Indices beyond an end repeat the edge pixel. The in and out buffers must differ, since
    // pixels behind the current one are still read.
    auto at = [&](int i) -> const Colour& {
      i = std::clamp(i, 0, length - 1);
      return horizontal ? in[static_cast<size_t>(line) * width + i] : in[static_cast<size_t>(i) * width + line];
    };
    Colour sum{0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
      const Colour& c = at(i);
      sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
    }
    for (int i = 0; i < length; ++i) {
      Colour& o = horizontal ? out[static_cast<size_t>(line) * width + i] : out[static_cast<size_t>(i) * width + line];
      o = {sum.r * scale, sum.g * scale, sum.b * scale, sum.a * scale};
      // Slides the window by one, so the cost does not grow with the radius. With radius 1 the sum
      // starts as p0 + p0 + p1; adding p2 and removing one p0 gives p0 + p1 + p2.
      const Colour& add = at(i + radius + 1);
      const Colour& remove = at(i - radius);
      sum.r += add.r - remove.r, sum.g += add.g - remove.g, sum.b += add.b - remove.b, sum.a += add.a - remove.a;
    }
  }
}
}  // namespace

// Three box blurs in a row come close to a Gaussian. Each round goes from a to b and back, so the
// result ends in a; a radius of zero or less returns a plain copy.
Image Blur(const Image& image, int radius) {
  Image out = image;
  if (radius <= 0) return out;
  int w = image.Width(), h = image.Height();
  std::vector<Colour> a(&image.At(0, 0), &image.At(0, 0) + static_cast<size_t>(w) * h), b(a.size());
  for (int i = 0; i < 3; ++i) {
    BoxPass(a, b, w, h, radius, true);
    BoxPass(b, a, w, h, radius, false);
  }
  std::copy(a.begin(), a.end(), &out.At(0, 0));
  return out;
}
