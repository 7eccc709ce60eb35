// text_renderer.cpp — FreeType glyphs into a coverage mask, then glow, outline and fill.
#include "text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct FontRequest {
  const char* family;
  const char* style;
};

FontRequest RequestFor(Font font) {
  switch (font) {
    case Font::SansBold:
      return {"DejaVu Sans", "Bold"};
    case Font::SerifBold:
      return {"DejaVu Serif", "Bold"};
    case Font::MonoBold:
      return {"DejaVu Sans Mono", "Bold"};
  }
  return {"DejaVu Sans", "Bold"};
}

// The file fontconfig has for exactly this family; another family would change the pictures.
std::string FindFontFile(const FontRequest& request) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(request.style));
  // Config rules and then defaults must be applied before the match, because FcFontMatch expects a
  // pattern prepared by both calls.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* family = nullptr;
  FcChar8* path = nullptr;
  // Fontconfig answers with the closest font it has, even for a family that is not installed, so
  // the returned name is compared with the requested one. On a mismatch the path stays empty and
  // the function throws below.
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::string(reinterpret_cast<char*>(family)) == request.family &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    // The path points into the match pattern, so it is copied before that pattern is destroyed.
    file = reinterpret_cast<char*>(path);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (file.empty()) {
    throw std::runtime_error(std::string("font \"") + request.family + " " + request.style +
                             "\" not installed (package fonts-dejavu-core)");
  }
  return file;
}

// Code points of UTF-8 text; a broken sequence reads as '?'.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one. A
    // stray continuation byte such as 0xA9 fits no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text also counts as broken: a two-byte lead at index 4
    // of 5 gives 5 >= 5. Only one byte is skipped, so decoding resumes at the very next one.
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 joined
    // with 0x29 gives 0xE9, é.
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

}  // namespace

struct Lettering::Fonts {
  FT_Library library = nullptr;
  std::map<Font, FT_Face> faces;

  // The size is state on the shared face, so each layout must fetch its face here first. FreeType
  // takes sizes in 1/64 points, and 72 dpi makes a point one pixel: size 20 with stretch 1.2 sets
  // 1536 wide by 1280 high.
  FT_Face Face(const TextStyle& style) {
    FT_Face face = faces.at(style.font);
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(style.size * style.stretch * 64)),
                     static_cast<FT_F26Dot6>(std::lround(style.size * 64)), 72, 72);
    return face;
  }
};

Lettering::Lettering() : fonts_(std::make_unique<Fonts>()) {
  if (FT_Init_FreeType(&fonts_->library) != 0) throw std::runtime_error("FreeType would not start");
  for (Font font : {Font::SansBold, Font::SerifBold, Font::MonoBold}) {
    std::string file = FindFontFile(RequestFor(font));
    FT_Face face = nullptr;
    if (FT_New_Face(fonts_->library, file.c_str(), 0, &face) != 0)
      throw std::runtime_error(file + ": not a font FreeType reads");
    fonts_->faces[font] = face;
  }
}

// Faces go first, since closing the library would release them too and leave these handles
// dangling.
Lettering::~Lettering() {
  for (auto& [font, face] : fonts_->faces) FT_Done_Face(face);
  FT_Done_FreeType(fonts_->library);
}

namespace {

// Lays the line out from pen position 0, kerned and tracked: calls place(glyph, pen) for
// every glyph FreeType loads with `load`, and gives the line's advance.
template <typename Place>
float LayOut(FT_Face face, std::string_view text, const TextStyle& style, FT_Int32 load, Place place) {
  float pen = 0;
  FT_UInt previous = 0;
  for (char32_t code : DecodeUtf8(text)) {
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Zero means there is no previous glyph, or that the font lacked it, so no kerning is looked
    // up.
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector kerning;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
      pen += kerning.x / 64.0f;
    }
    previous = glyph;
    // A glyph that fails to load is neither placed nor advanced over.
    if (FT_Load_Glyph(face, glyph, load) != 0) continue;
    place(face->glyph, pen);
    pen += face->glyph->advance.x / 64.0f + style.tracking;
  }
  // Tracking follows each placed glyph, so the last one's share is taken off again.
  return std::max(0.0f, pen - style.tracking);
}

}  // namespace

float Lettering::Measure(std::string_view text, const TextStyle& style) {
  return LayOut(fonts_->Face(style), text, style, FT_LOAD_DEFAULT, [](FT_GlyphSlot, float) {});
}

// Size and tracking shrink by the same factor, keeping the line's proportions: a width of 500
// against a limit of 400 turns size 50 into 40 and tracking 5 into 4. A line that already fits is
// returned unchanged.
TextStyle Lettering::Fit(std::string_view text, TextStyle style, float maxWidth) {
  float width = Measure(text, style);
  if (width > maxWidth) {
    style.size *= maxWidth / width;
    style.tracking *= maxWidth / width;
  }
  return style;
}

void Lettering::Draw(Image& image, std::string_view text, const TextStyle& style, const TextLook& look, float x,
                     float baseline, Align align) {
  float width = Measure(text, style);
  if (align == Align::Centre) x -= width / 2;
  if (align == Align::Right) x -= width;

  // Coverage mask over the text's box plus room for the glow and outline.
  int margin = static_cast<int>(std::ceil(look.glowRadius * 2.5f + look.outlineWidth + 2));
  int left = static_cast<int>(std::floor(x)) - margin;
  // The box reaches 1.1 sizes above the baseline and, being 1.45 sizes high, about 0.35 below it
  // for descenders.
  int top = static_cast<int>(std::floor(baseline - style.size * 1.1f)) - margin;
  int maskWidth = static_cast<int>(width + style.size * 0.3f) + 2 * margin;
  int maskHeight = static_cast<int>(style.size * 1.45f) + 2 * margin;
  Image mask(maskWidth, maskHeight);

  LayOut(fonts_->Face(style), text, style, FT_LOAD_RENDER, [&](FT_GlyphSlot slot, float pen) {
    const FT_Bitmap& bitmap = slot->bitmap;
    int gx = static_cast<int>(std::lround(x - left + pen)) + slot->bitmap_left;
    // bitmap_top counts upward from the baseline while rows count downward, hence the subtraction.
    int gy = static_cast<int>(std::lround(baseline - top)) - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        float coverage = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
        mask.Over(gx + static_cast<int>(column), gy + static_cast<int>(row), {1, 1, 1, 1}, coverage);
      }
    }
  });

  // Glow, outline and fill are stacked here in that order, so each covers the one before, and the
  // image receives the finished stack once.
  Image layer(maskWidth, maskHeight);
  auto lay = [&](const Image& coverage, Colour colour, float gain) {
    for (int py = 0; py < maskHeight; ++py) {
      for (int px = 0; px < maskWidth; ++px) layer.Over(px, py, colour, std::min(1.0f, coverage.At(px, py).a * gain));
    }
  };
  if (look.glowRadius > 0 && look.glow.a > 0) {
    lay(Blur(mask, std::max(1, static_cast<int>(look.glowRadius / 1.7f))), look.glow, 1.6f);
  }
  if (look.outlineWidth > 0 && look.outline.a > 0) {
    // A narrow blur scaled up widens the letters by about the outline width.
    lay(Blur(mask, std::max(1, static_cast<int>(std::lround(look.outlineWidth / 1.7f)))), look.outline, 3.0f);
  }
  // A negative red in fillBottom means a plain fill without a gradient.
  bool gradient = look.fillBottom.r >= 0;
  for (int py = 0; py < maskHeight; ++py) {
    // The gradient runs from the capital height down to the baseline.
    float capTop = baseline - style.size * 0.73f;
    // Mask rows are turned back into image rows first. With size 100 and baseline 200 the capital
    // top is 127, so row 127 gives 0 and row 200 gives 1; descenders below stay at 1.
    float t = std::clamp((py + top - capTop) / (baseline - capTop), 0.0f, 1.0f);
    Colour fill = gradient ? MixColour(look.fill, look.fillBottom, t) : look.fill;
    for (int px = 0; px < maskWidth; ++px) layer.Over(px, py, fill, mask.At(px, py).a);
  }
  image.Composite(layer, left, top);
}
