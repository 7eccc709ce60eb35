/*
 * Packs glyph coverage into a CPU-side copy of the texture's alpha and sends only the changed rows
 * to the device. Create must succeed first, as it sets the side and storage that Add and Upload
 * index by. Add advances a left-to-right shelf cursor and widens the dirty row range, which Upload
 * writes out and then empties.
 */
#include "d3dx_font_atlas.h"

#include <algorithm>

namespace {
// Empty texels between glyphs, so linear filtering never mixes in a neighbour.
constexpr UINT kPadding = 1;
}  // namespace

GlyphAtlas::~GlyphAtlas() {
  if (texture_) texture_->Release();
}

HRESULT GlyphAtlas::Create(IDirect3DDevice9* device, UINT side) {
  HRESULT hr = device->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr);
  if (FAILED(hr)) return hr;
  side_ = side;
  coverage_.assign(size_t(side) * side, 0);
  shelfX_ = shelfY_ = kPadding;
  dirtyTop_ = 0;
  dirtyBottom_ = side;  // the first upload clears the whole texture
  return D3D_OK;
}

std::optional<RECT> GlyphAtlas::Add(const RenderedGlyph& glyph) {
  UINT width = static_cast<UINT>(glyph.width), height = static_cast<UINT>(glyph.height);
  if (shelfX_ + width + kPadding > side_) {  // next shelf
    shelfX_ = kPadding;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  // The width is tested again because a fresh shelf may still be too narrow: with side 256 the
  // widest glyph that fits is 254.
  if (shelfX_ + width + kPadding > side_ || shelfY_ + height + kPadding > side_) return std::nullopt;
  for (UINT row = 0; row < height; ++row)
    std::copy_n(glyph.coverage + size_t(row) * glyph.pitch, width, &coverage_[size_t(shelfY_ + row) * side_ + shelfX_]);
  RECT placed = {static_cast<LONG>(shelfX_), static_cast<LONG>(shelfY_), static_cast<LONG>(shelfX_ + width),
                 static_cast<LONG>(shelfY_ + height)};
  // An empty range is moved to this shelf first; otherwise the minimum below would stay at 0 and
  // rows 0 to shelfY_ would be uploaded too.
  if (dirtyTop_ >= dirtyBottom_) dirtyTop_ = dirtyBottom_ = shelfY_;
  dirtyTop_ = std::min(dirtyTop_, shelfY_);
  dirtyBottom_ = std::max(dirtyBottom_, shelfY_ + height);
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return placed;
}

HRESULT GlyphAtlas::Upload() {
  if (dirtyTop_ >= dirtyBottom_) return D3D_OK;
  D3DLOCKED_RECT locked;
  HRESULT hr = texture_->LockRect(0, &locked, nullptr, 0);
  // The dirty range is kept on failure, so the next Upload tries the same rows again.
  if (FAILED(hr)) return hr;
  for (UINT y = dirtyTop_; y < dirtyBottom_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
    const uint8_t* alpha = &coverage_[size_t(y) * side_];
    // Coverage 128 becomes 0x80FFFFFF.
    for (UINT x = 0; x < side_; ++x) row[x] = (uint32_t(alpha[x]) << 24) | 0x00FFFFFF;
  }
  texture_->UnlockRect(0);
  dirtyTop_ = dirtyBottom_ = 0;
  return D3D_OK;
}
