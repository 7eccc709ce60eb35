// d3dx_font_atlas.h — one texture that holds every glyph a font has drawn.
//
// Use: atlas.Create(device, side) makes a side×side A8R8G8B8 texture in the managed pool;
// atlas.Add(glyph) finds room for a glyph's coverage and gives its rectangle in the
// texture; atlas.Upload() writes what was added since the last upload (white colour,
// coverage as alpha) with LockRect. Glyphs are packed on shelves and never evicted: when
// the texture is full Add says so and the glyph is not drawn.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "d3dx_font_face.h"

class GlyphAtlas {
 public:
  GlyphAtlas() = default;
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  HRESULT Create(IDirect3DDevice9* device, UINT side);
  std::optional<RECT> Add(const RenderedGlyph& glyph);
  HRESULT Upload();
  IDirect3DTexture9* Texture() const { return texture_; }

 private:
  IDirect3DTexture9* texture_ = nullptr;
  UINT side_ = 0;
  std::vector<uint8_t> coverage_;  // side_ × side_, the texture's alpha
  UINT shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  UINT dirtyTop_ = 0, dirtyBottom_ = 0;  // rows added since the last upload
};
