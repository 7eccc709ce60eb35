// ID3DXFont on FreeType and fontconfig (d3dx_font_face.h), its glyphs cached in one
// atlas texture (d3dx_font_atlas.h) and drawn through a sprite: the caller's, or one of
// its own, begun with alpha blending, when none is given.
//
// DrawText lays lines out from the rectangle's top left, or centred or right-aligned in
// it (DT_CENTER, DT_RIGHT; DT_VCENTER and DT_BOTTOM for single lines), clips glyphs to
// the rectangle unless DT_NOCLIP, and with DT_CALCRECT only measures. There is no word
// breaking, tab expansion, kerning or right-to-left text.
#include <platform/com_object.h>
#include <platform/media_path.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "d3dx_font_atlas.h"
#include "d3dx_font_face.h"

namespace {

// A glyph's place in the atlas and how it stands on the baseline.
struct CachedGlyph {
  RECT atlas = {};  // empty for glyphs with no pixels (spaces)
  int left = 0, top = 0, advance = 0;
};

// One glyph of the laid-out text, in pixels relative to the text's top left.
struct PlacedGlyph {
  const CachedGlyph* glyph;
  int x, y;
};

UINT AtlasSide(int pixelHeight) {
  // Room for a few hundred glyphs of the height.
  UINT side = 256;
  while (side < 2048 && side < static_cast<UINT>(pixelHeight + 2) * 16) side *= 2;
  return side;
}

bool Intersect(const RECT& a, const RECT& b, RECT& out) {
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

class Font final : public ComObject<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* device, std::string faceName) : device_(device), faceName_(std::move(faceName)) {
    device_->AddRef();
  }
  ~Font() override {
    if (sprite_) sprite_->Release();
    device_->Release();
  }

  HRESULT Open(int height, UINT weight, bool italic) {
    std::string reason;
    if (!face_.Open(faceName_, height, weight, italic, reason)) {
      Report(faceName_, reason);
      return D3DXERR_INVALIDDATA;
    }
    HRESULT hr = atlas_.Create(device_, AtlasSide(std::abs(height)));
    if (FAILED(hr)) {
      Report(faceName_, "the device cannot make the glyph texture");
      return hr;
    }
    for (char32_t code = 32; code < 127; ++code) Glyph(code);
    return atlas_.Upload();
  }

  HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
  }

  INT DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override {
    if (!pString) return 0;
    size_t length = Count < 0 ? std::wcslen(pString) : static_cast<size_t>(Count);
    return Draw(pSprite, std::wstring_view(pString, length), pRect, Format, Color);
  }

  INT DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override {
    if (!pString) return 0;
    size_t length = Count < 0 ? std::strlen(pString) : static_cast<size_t>(Count);
    std::wstring wide = WidenString(std::string_view(pString, length));
    return Draw(pSprite, wide, pRect, Format, Color);
  }

  // The glyph texture is managed and survives resets; only the own sprite has a say.
  HRESULT OnLostDevice() override { return sprite_ ? sprite_->OnLostDevice() : D3D_OK; }
  HRESULT OnResetDevice() override { return sprite_ ? sprite_->OnResetDevice() : D3D_OK; }

 private:
  // The cached glyph, rendered and packed on first use; null when it cannot be.
  const CachedGlyph* Glyph(char32_t code) {
    auto found = glyphs_.find(code);
    if (found != glyphs_.end()) return &found->second;
    RenderedGlyph rendered;
    if (!face_.Render(code, rendered)) return nullptr;
    CachedGlyph glyph{{}, rendered.left, rendered.top, rendered.advance};
    if (rendered.width > 0 && rendered.height > 0) {
      std::optional<RECT> placed = atlas_.Add(rendered);
      if (!placed) {
        if (!reportedFull_) Report(faceName_, "the glyph texture is full; further new characters are not drawn");
        reportedFull_ = true;
        return nullptr;
      }
      glyph.atlas = *placed;
    }
    return &glyphs_.emplace(code, glyph).first->second;
  }

  // Lays the text out from (0, 0); fills the size of its box.
  std::vector<PlacedGlyph> Layout(std::wstring_view text, DWORD format, int& width, int& height,
                                  std::vector<int>& lineWidths, std::vector<size_t>& lineStarts) {
    std::vector<PlacedGlyph> placed;
    int x = 0, line = 0;
    lineStarts.assign(1, 0);
    lineWidths.assign(1, 0);
    for (wchar_t c : text) {
      if (c == L'\n' && !(format & DT_SINGLELINE)) {
        x = 0;
        ++line;
        lineStarts.push_back(placed.size());
        lineWidths.push_back(0);
        continue;
      }
      if (c == L'\t') c = L' ';  // no tab stops
      if (c < L' ') continue;    // other control characters have no glyph to show
      const CachedGlyph* glyph = Glyph(static_cast<char32_t>(c));
      if (!glyph) continue;
      placed.push_back({glyph, x + glyph->left, line * face_.LineHeight() + face_.Ascender() - glyph->top});
      x += glyph->advance;
      lineWidths.back() = x;
    }
    width = *std::max_element(lineWidths.begin(), lineWidths.end());
    height = static_cast<int>(lineWidths.size()) * face_.LineHeight();
    return placed;
  }

  INT Draw(LPD3DXSPRITE sprite, std::wstring_view text, LPRECT rect, DWORD format, D3DCOLOR color) {
    RECT box = rect ? *rect : RECT{0, 0, 0, 0};
    int width = 0, height = 0;
    std::vector<int> lineWidths;
    std::vector<size_t> lineStarts;
    std::vector<PlacedGlyph> placed = Layout(text, format, width, height, lineWidths, lineStarts);
    atlas_.Upload();
    if (format & DT_CALCRECT) {
      if (rect) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
      }
      return height;
    }

    int top = box.top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = (box.top + box.bottom - height) / 2;
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = box.bottom - height;
    bool ownSprite = !sprite;
    if (ownSprite) {
      if (!sprite_ && FAILED(D3DXCreateSprite(device_, &sprite_))) return 0;
      sprite = sprite_;
      sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    }
    for (size_t line = 0; line < lineStarts.size(); ++line) {
      int left = box.left;
      if (format & DT_CENTER) left = (box.left + box.right - lineWidths[line]) / 2;
      if (format & DT_RIGHT) left = box.right - lineWidths[line];
      size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : placed.size();
      for (size_t i = lineStarts[line]; i < end; ++i) DrawGlyph(sprite, placed[i], left, top, box, format, color);
    }
    if (ownSprite) sprite->End();
    return height;
  }

  void DrawGlyph(LPD3DXSPRITE sprite, const PlacedGlyph& placed, int left, int top, const RECT& box, DWORD format,
                 D3DCOLOR color) {
    const RECT& atlas = placed.glyph->atlas;
    if (atlas.right <= atlas.left) return;
    LONG x = left + placed.x, y = top + placed.y;
    RECT screen = {x, y, x + atlas.right - atlas.left, y + atlas.bottom - atlas.top};
    RECT visible = screen;
    if (!(format & DT_NOCLIP) && !Intersect(screen, box, visible)) return;
    RECT source = {atlas.left + (visible.left - screen.left), atlas.top + (visible.top - screen.top),
                   atlas.right - (screen.right - visible.right), atlas.bottom - (screen.bottom - visible.bottom)};
    D3DXVECTOR3 position(static_cast<float>(visible.left), static_cast<float>(visible.top), 0.0f);
    sprite->Draw(atlas_.Texture(), &source, nullptr, &position, color);
  }

  IDirect3DDevice9* device_;
  std::string faceName_;
  FontFace face_;
  GlyphAtlas atlas_;
  std::map<char32_t, CachedGlyph> glyphs_;
  ID3DXSprite* sprite_ = nullptr;  // for draws without the caller's sprite
  bool reportedFull_ = false;
};

}  // namespace

HRESULT WINAPI D3DXCreateFontW(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                               BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily,
                               LPCWSTR pFaceName, LPD3DXFONT* ppFont) {
  if (!pDevice || !ppFont) return D3DERR_INVALIDCALL;
  *ppFont = nullptr;
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateFont(Height, Width, Weight, MipLevels, Italic, CharSet, OutputPrecision, Quality,
                               PitchAndFamily, pFaceName, ppFont);
  // Width, mip levels, character set, precision, quality and pitch are GDI's concerns;
  // FreeType renders every face the same way.
  std::string faceName = pFaceName ? NarrowString(pFaceName) : std::string();
  int height = Height == 0 ? 16 : Height;  // GDI's 0 is a default size
  if (faceName.empty() || std::abs(height) > 512) {
    Report(faceName.empty() ? "font" : faceName, "needs a face name and a height of at most 512 pixels");
    return D3DERR_INVALIDCALL;
  }
  auto* font = new Font(pDevice, faceName);
  HRESULT hr = font->Open(height, Weight, Italic != FALSE);
  if (FAILED(hr)) {
    font->Release();
    return hr;
  }
  *ppFont = font;
  return D3D_OK;
}
