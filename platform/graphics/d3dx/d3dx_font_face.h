// d3dx_font_face.h — a font face found by name through fontconfig (in the browser build,
// among the faces its package carries) and rendered by FreeType at a pixel height, glyph
// by glyph, as 8-bit coverage.
//
// Use: FontFace face; if (!face.Open("Arial", 36, FW_BOLD, false, reason)) report reason;
// then face.Render(U'A', glyph) gives the glyph's coverage and metrics (valid until the
// next Render). A name resolves to an installed face of that family or to one fontconfig
// holds as its equivalent (Arial to Liberation Sans); fontconfig's last-resort fallbacks
// do not count, so a face that is not installed is refused rather than replaced by an
// unrelated one. It does no layout, kerning or caching: that is the font's and the
// atlas's work.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

struct RenderedGlyph {
  int width = 0, height = 0, pitch = 0;
  const uint8_t* coverage = nullptr;  // height rows of `pitch` bytes, 0 to 255
  int left = 0;                       // from the pen to the bitmap's left edge
  int top = 0;                        // from the baseline up to the bitmap's top edge
  int advance = 0;                    // pen movement in pixels
};

class FontFace {
 public:
  FontFace() = default;
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Height in pixels as GDI takes it: positive for the cell from ascender to descender
  // (the line height), negative for the em. Weight on the Windows scale (400 normal, 700
  // bold, 0 don't care).
  bool Open(const std::string& faceName, int height, UINT weight, bool italic, std::string& reason);
  bool Render(char32_t code, RenderedGlyph& glyph);

  int Ascender() const { return ascender_; }
  int LineHeight() const { return lineHeight_; }
  const std::string& File() const { return file_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool embolden_ = false;
  int ascender_ = 0;
  int lineHeight_ = 0;
  std::string file_;
};
