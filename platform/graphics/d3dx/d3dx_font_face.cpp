/*
 * Finds the font file for a requested face and turns its characters into 8-bit coverage with
 * FreeType. Open gets a path, a face index and an embolden flag from FindFaceFile, which has one
 * body for the browser and one for fontconfig, then loads that face, sets its size and keeps the
 * rounded line metrics. Render works on the face that Open left loaded, so it may be called only
 * after Open has returned true. Open explains a failure in its reason text; Render just returns
 * false.
 */
#include "d3dx_font_face.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct FaceFile {
  std::string path;
  // Which face to load from a file that holds several, such as a .ttc collection.
  int index = 0;
  bool embolden = false;
};

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the package carries Liberation Sans in /fonts, and the
// faces it stands in for are named here, as fontconfig's own aliases name them.
bool FindFaceFile(const std::string& faceName, int, UINT weight, bool italic, FaceFile& found, std::string& reason) {
  static const char* const kSansNames[] = {"Arial", "Helvetica", "Liberation Sans", "Tahoma", "Verdana"};
  bool known = false;
  for (const char* name : kSansNames) known = known || strcasecmp(name, faceName.c_str()) == 0;
  if (!known) {
    reason = "not among the faces the browser package carries (Liberation Sans and its equivalents)";
    return false;
  }
  // Only two weights are packaged, so the cut is at 600: 0, 400 and 500 give Regular, 600 and 700
  // give Bold.
  const bool bold = weight >= 600;
  const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  found.path = std::string("/fonts/LiberationSans-") + style + ".ttf";
  return true;
}
#else
using PatternPointer = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The families the request itself names: the face asked for and the ones fontconfig's
// configuration binds to it strongly (metric-compatible equivalents); not the weak
// fallbacks it appends for any name.
std::vector<std::string> RequestedFamilies(FcPattern* substituted) {
  std::vector<std::string> families;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      families.emplace_back(reinterpret_cast<const char*>(value.u.s));
  return families;
}

bool HasFamily(FcPattern* font, const std::vector<std::string>& families) {
  FcChar8* family = nullptr;
  // A font can carry several family names, so each is compared with each wanted one, ignoring
  // case.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    for (const std::string& wanted : families)
      if (strcasecmp(reinterpret_cast<const char*>(family), wanted.c_str()) == 0) return true;
  return false;
}

bool FindFaceFile(const std::string& faceName, int height, UINT weight, bool italic, FaceFile& found,
                  std::string& reason) {
  PatternPointer pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern) {
    reason = "fontconfig is not available";
    return false;
  }
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
  // fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
  int fcWeight = weight == 0 ? FC_WEIGHT_REGULAR : FcWeightFromOpenType(static_cast<int>(weight));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, fcWeight);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, std::abs(height));
  // Both substitutions must come before FcFontMatch, which expects a completed pattern; this one
  // also adds the equivalents that RequestedFamilies reads back.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
    reason = "fontconfig has no configuration";
    return false;
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPointer match(FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  // FcFontMatch returns the closest font it has even for an unknown name, so the match counts only
  // if it belongs to a requested family.
  if (!match || result != FcResultMatch || !HasFamily(match.get(), RequestedFamilies(pattern.get()))) {
    reason = "not installed, and fontconfig knows no equivalent face";
    return false;
  }
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse;
  // A property the match lacks leaves the default set above. The file string belongs to the match,
  // so it is copied into found before the match is destroyed.
  FcPatternGetString(match.get(), FC_FILE, 0, &file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
  found.path = file ? reinterpret_cast<const char*>(file) : "";
  found.index = index;
  found.embolden = embolden == FcTrue;
  return true;
}
#endif

}  // namespace

FontFace::~FontFace() {
  // The face goes first, because FT_Done_FreeType also destroys the faces still open in its
  // library.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool FontFace::Open(const std::string& faceName, int height, UINT weight, bool italic, std::string& reason) {
  FaceFile found;
  if (!FindFaceFile(faceName, height, weight, italic, found, reason)) return false;
  file_ = found.path;
  embolden_ = found.embolden;

  if (FT_Init_FreeType(&library_) != 0) {
    reason = "FreeType cannot start";
    return false;
  }
  if (FT_New_Face(library_, file_.c_str(), found.index, &face_) != 0) {
    reason = file_ + " cannot be loaded";
    return false;
  }
  // As with GDI's fonts, a positive height is the cell (ascender to descender), a
  // negative one the em.
  FT_Size_RequestRec request = {};
  request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType sizes are in 1/64 pixel: a height of -36 requests 2304.
  request.height = static_cast<FT_Long>(std::abs(height)) << 6;
  if (FT_Request_Size(face_, &request) != 0) {
    reason = file_ + " has no size of " + std::to_string(std::abs(height)) + " pixels";
    return false;
  }
  const FT_Size_Metrics& metrics = face_->size->metrics;
  ascender_ = static_cast<int>((metrics.ascender + 32) >> 6);
  // The descender is negative, so subtracting it adds its depth. The sum is rounded once: 33.5
  // above and 7.5 below give 41, where rounding each part would give 42.
  lineHeight_ = static_cast<int>((metrics.ascender - metrics.descender + 32) >> 6);
  return true;
}

bool FontFace::Render(char32_t code, RenderedGlyph& glyph) {
  if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = face_->glyph;
  // Must precede rendering, since it thickens the outline, and precede the reading of the advance,
  // which it widens.
  if (embolden_) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.height = static_cast<int>(slot->bitmap.rows);
  glyph.pitch = slot->bitmap.pitch;
  glyph.coverage = slot->bitmap.buffer;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // A space has no pixels but does have an advance, so it succeeds whatever its pitch and pixel
  // mode.
  bool empty = glyph.width == 0 || glyph.height == 0;
  return empty || (glyph.pitch >= 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY);
}
