/*
 * Backs the fake Direct3D surfaces and textures with real byte vectors, so that code under test
 * can lock, write and read back without a device. An interface call first writes its line to the
 * log and only then checks its arguments, so a rejected call shows up in the log too. A texture
 * allocates the memory of its levels when it is built and shares each block with the surface later
 * made for that level, so a write through either is seen by both. The format helpers feed this:
 * the layout of a format decides how much is allocated and which pitch and offset a lock returns.
 */
#include "recording_resources.h"

#include <d3d9.h>
#include <platform/texture_layout.h>

#include <algorithm>

#include "value_names.h"

namespace {

D3DSURFACE_DESC SurfaceDesc(D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT width, UINT height) {
  D3DSURFACE_DESC desc = {};
  desc.Format = format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = usage;
  desc.Pool = pool;
  desc.MultiSampleType = D3DMULTISAMPLE_NONE;
  desc.Width = width;
  desc.Height = height;
  return desc;
}

// Rows (or rows of DXT blocks) as Direct3D lays them out; the depth and index formats,
// which no texture has, as rows of their own size.
TextureLayout LayoutFor(D3DFORMAT format) {
  TextureLayout layout = LayoutOf(format);
  if (!layout.blockBytes) layout.blockBytes = BytesPerPixel(format);
  return layout;
}

// The vector starts zeroed, and the shared pointer keeps it alive as long as a texture or a
// surface still holds it.
PixelMemory NewPixels(const D3DSURFACE_DESC& desc) {
  return std::make_shared<std::vector<uint8_t>>(LayoutFor(desc.Format).Bytes(desc.Width, desc.Height));
}

HRESULT LockPixels(const D3DSURFACE_DESC& desc, std::vector<uint8_t>& pixels, D3DLOCKED_RECT* locked,
                   const RECT* rect) {
  if (!locked) return D3DERR_INVALIDCALL;
  // The pitch is that of the full width even when a rectangle is given, so the caller steps from
  // row to row of the whole image; the rectangle only moves the start, by its left and top.
  const TextureLayout layout = LayoutFor(desc.Format);
  locked->Pitch = static_cast<INT>(layout.Pitch(desc.Width));
  size_t offset = rect ? layout.Offset(size_t(locked->Pitch), UINT(rect->left), UINT(rect->top)) : 0;
  locked->pBits = pixels.data() + offset;
  return D3D_OK;
}

}  // namespace

UINT BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      return 1;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
      return 2;
    case D3DFMT_R8G8B8:
      return 3;
    // Formats without a case count as 4 bytes, as D3DFMT_A8R8G8B8 and D3DFMT_D24S8 do.
    default:
      return 4;
  }
}

// Adds up the parts the flags name: XYZ, NORMAL and TEX1 give 12 + 12 + 8 = 32 bytes.
UINT VertexSize(DWORD fvf) {
  UINT size = 0;
  if (fvf & D3DFVF_XYZ) size += 12;
  if (fvf & D3DFVF_XYZRHW) size += 16;
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return size;
}

// ---- Surface -------------------------------------------------------------------------
RecordingSurface::RecordingSurface(Recorder& recorder, std::string name, const D3DSURFACE_DESC& desc,
                                   PixelMemory pixels)
    : RecordingWithDevice(recorder, std::move(name)),
      desc_(desc),
      pixels_(pixels ? std::move(pixels) : NewPixels(desc)) {}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
  Log("GetDesc()");
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = desc_;
  return D3D_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  Log(Call("LockRect", {FormatRect(pRect), LockFlags(Flags)}));
  return LockPixels(desc_, *pixels_, pLockedRect, pRect);
}

HRESULT RecordingSurface::UnlockRect() {
  Log("UnlockRect()");
  return D3D_OK;
}

// ---- Texture -------------------------------------------------------------------------
RecordingTexture::RecordingTexture(Recorder& recorder, std::string name, UINT width, UINT height, UINT levels,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingWithDevice(recorder, std::move(name)),
      width_(width),
      height_(height),
      usage_(usage),
      format_(format),
      pool_(pool) {
  // Counts the levels down to 1 x 1, halving both sides and holding each at 1: 8 x 2 goes on to 4
  // x 1, 2 x 1 and 1 x 1, so chain is 4. A zero side counts as 1.
  UINT chain = 1;
  for (UINT w = std::max(width, 1u), h = std::max(height, 1u); w > 1 || h > 1;
       w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
    ++chain;
  // A request beyond the chain is cut to it: 10 levels for 8 x 2 become 4.
  UINT count = levels == 0 ? chain : std::min(levels, chain);
  for (UINT level = 0; level < count; ++level) levels_.push_back(NewPixels(LevelDesc(level)));
  surfaces_.resize(count, nullptr);
}

// Works without logging, as Levels() does, so internal use adds no line to the log a test
// compares. Level 2 of 8 x 2 is 2 x 1, since 2 >> 2 is 0 and is raised to 1.
D3DSURFACE_DESC RecordingTexture::LevelDesc(UINT level) const {
  return SurfaceDesc(format_, usage_, pool_, std::max(width_ >> level, 1u), std::max(height_ >> level, 1u));
}

DWORD RecordingTexture::GetLevelCount() {
  Log("GetLevelCount()");
  return Levels();
}

HRESULT RecordingTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  Log(Call("GetLevelDesc", {std::to_string(Level)}));
  if (!pDesc || Level >= Levels()) return D3DERR_INVALIDCALL;
  *pDesc = LevelDesc(Level);
  return D3D_OK;
}

HRESULT RecordingTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
  Log(Call("GetSurfaceLevel", {std::to_string(Level)}));
  if (!ppSurfaceLevel || Level >= Levels()) return D3DERR_INVALIDCALL;
  // A reference to the slot, so the assignment below stores the new surface for later calls, which
  // return the same object with one more reference.
  RecordingSurface*& surface = surfaces_[Level];
  if (!surface) {
    surface = recorder().Keep(std::make_unique<RecordingSurface>(recorder(), Name() + ".level" + std::to_string(Level),
                                                                 LevelDesc(Level), levels_[Level]));
  } else {
    surface->AddRef();
  }
  *ppSurfaceLevel = surface;
  return D3D_OK;
}

HRESULT RecordingTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  Log(Call("LockRect", {std::to_string(Level), FormatRect(pRect), LockFlags(Flags)}));
  // Must come before the lock, which indexes levels_ without a bounds check.
  if (Level >= Levels()) return D3DERR_INVALIDCALL;
  return LockPixels(LevelDesc(Level), *levels_[Level], pLockedRect, pRect);
}

// No lock state is kept here, so only the level decides the result; the buffers' Unlock, in
// contrast, fails unless a Lock came first.
HRESULT RecordingTexture::UnlockRect(UINT Level) {
  Log(Call("UnlockRect", {std::to_string(Level)}));
  return Level < Levels() ? D3D_OK : D3DERR_INVALIDCALL;
}
