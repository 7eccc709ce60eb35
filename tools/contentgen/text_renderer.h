// text_renderer.h — lettering for the pictures, drawn with FreeType from the free
// DejaVu and Liberation fonts (found through fontconfig).
//
// Use: Lettering lettering; lettering.Draw(image, "QUELLBRIGHT", {Font::SansBold, 96},
// {fill, outline, glow}, x, baseline, Align::Centre). Text is UTF-8 on one line. A style's
// stretch widens the glyphs so that text painted on a texture that the show stretches
// (a portrait card, a wrapped cylinder) looks right on screen. The look lays, from the
// bottom up, a soft glow, an outline and the fill (flat or a top-to-bottom gradient).
// The fonts must be installed; the constructor throws std::runtime_error naming the
// missing one.
#pragma once

#include <memory>
#include <string_view>

#include "image.h"

// All from fonts-dejavu-core; a narrower face is a style with stretch below 1.
enum class Font { SansBold, SerifBold, MonoBold };

struct TextStyle {
  Font font = Font::SansBold;
  float size = 32;     // pixels per em
  float stretch = 1;   // horizontal scale of every glyph
  float tracking = 0;  // extra pixels between letters
};

struct TextLook {
  Colour fill{1, 1, 1, 1};
  Colour fillBottom{-1, 0, 0, 0};  // a gradient's lower colour; r < 0 means a flat fill
  Colour outline{0, 0, 0, 0};
  float outlineWidth = 0;  // pixels
  Colour glow{0, 0, 0, 0};
  float glowRadius = 0;  // pixels
};

enum class Align { Left, Centre, Right };

class Lettering {
 public:
  Lettering();
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  // Width in pixels of the text's advance.
  float Measure(std::string_view text, const TextStyle& style);
  // The style with its size (and tracking) reduced, if need be, so the text fits maxWidth.
  TextStyle Fit(std::string_view text, TextStyle style, float maxWidth);
  // Draws the text with its baseline at `baseline` and x the left edge, centre or right
  // edge as `align` says.
  void Draw(Image& image, std::string_view text, const TextStyle& style, const TextLook& look, float x, float baseline,
            Align align = Align::Left);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};
