/*
 * Keeps a Direct3D 9 texture in a GL one and moves pixels between them. A lock hands out
 * zero-initialised or retained memory, or pixels read back from GL, and records its rectangle and
 * read-only flag in the level. The matching unlock uses that record to convert and upload just the
 * rectangle. Conversion goes through the device's shared scratch buffer, and binds go through its
 * cache on unit 0. Level surfaces are made on first request and belong to the texture.
 */
#include "texture.h"

#include <platform/texture_layout.h>

#include <algorithm>
#include <cstring>

#include "device/device.h"
#include "gl/gl_objects.h"
#include "image/dxt_blocks.h"
#include "texel_formats.h"

namespace {

UINT FullChain(UINT width, UINT height) {
  UINT levels = 1;
  // Halves the longer side until it reaches 1, counting that last level too: 256 x 64 gives 9
  // levels, 256 down to 1.
  for (UINT size = std::max(width, height); size > 1; size >>= 1) ++levels;
  return levels;
}

}  // namespace

// The zero also serves as a "no": Create refuses render targets of such formats, and UnlockRect
// keeps their memory copy.
UINT ColorFormatBytes(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 0;
}

GlTexture::GlTexture(GlDevice& device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, ChildKind::kTexture), usage_(usage), format_(format), pool_(pool) {}

GlTexture* GlTexture::Create(GlDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool, HRESULT* result) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  // All refusals come before the object and its GL name exist, so a failed call has nothing to
  // undo.
  if (width == 0 || height == 0 || width > UINT(maxSize) || height > UINT(maxSize) || !KeepsTextureFormat(format) ||
      (renderTarget && (pool != D3DPOOL_DEFAULT || !ColorFormatBytes(format)))) {
    *result = D3DERR_INVALIDCALL;
    return nullptr;
  }
  UINT chain = FullChain(width, height);
  bool autoMips = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
  // Zero asks for the full chain, and a larger request is cut to it: 20 levels for a 256 x 256
  // texture become 9. With automatic mipmaps GL gets the full chain, but the caller sees level 0
  // alone.
  UINT glLevels = autoMips || levels == 0 ? chain : std::min(levels, chain);
  UINT exposed = autoMips ? 1 : glLevels;

  auto* texture = new GlTexture(device, usage, format, pool);
  glGenTextures(1, &texture->name_);
  GlObjectsMade(GlObject::kTexture);
  device.Cache().BindTexture(0, texture->name_);
  // Render targets without alpha store none, so blending reads destination alpha as 1.
  // Every other format is widened to 8-bit RGBA as it is uploaded, but the floats.
  const GLenum floats = FloatSampleType(format);
  GLenum internalFormat = renderTarget && format == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
  if (floats) internalFormat = floats == GL_HALF_FLOAT ? GL_RGBA16F : GL_RGBA32F;
  // GL ES accepts only matching pairs of internal and upload format, so RGB8 storage needs GL_RGB
  // even with no pixels given.
  GLenum uploadFormat = internalFormat == GL_RGB8 ? GL_RGB : GL_RGBA;
  texture->storageFormat_ = internalFormat;
  for (UINT level = 0; level < glLevels; ++level)
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(internalFormat), GLsizei(std::max(1u, width >> level)),
                 GLsizei(std::max(1u, height >> level)), 0, uploadFormat, floats ? floats : GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // GL's default maximum level is 1000; without this limit a texture with a shortened chain would
  // be incomplete under mipmapped filters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(glLevels - 1));
  texture->levels_.resize(exposed);
  for (UINT level = 0; level < exposed; ++level) {
    texture->levels_[level].width = std::max(1u, width >> level);
    texture->levels_[level].height = std::max(1u, height >> level);
  }
  *result = D3D_OK;
  return texture;
}

GlTexture::~GlTexture() {
  levels_.clear();  // the level surfaces go first: they are ours
  // Must come before the delete, since GL may give the freed name to a later texture.
  device_.ForgetTexture(name_);
  glDeleteTextures(1, &name_);
  GlObjectsDeleted(GlObject::kTexture);
}

HRESULT GlTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (!pDesc || Level >= levels_.size()) return D3DERR_INVALIDCALL;
  *pDesc = {
      format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, levels_[Level].width, levels_[Level].height};
  return D3D_OK;
}

HRESULT GlTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
  if (!ppSurfaceLevel) return D3DERR_INVALIDCALL;
  *ppSurfaceLevel = nullptr;
  if (Level >= levels_.size()) return D3DERR_INVALIDCALL;
  auto& level = levels_[Level];
  // Made once and kept in the level, so later calls return the same surface; the caller gets a
  // reference of its own.
  if (!level.surface) {
    D3DSURFACE_DESC desc;
    GetLevelDesc(Level, &desc);
    level.surface.reset(GlSurface::CreateTextureLevel(device_, *this, Level, desc));
  }
  level.surface->AddRef();
  *ppSurfaceLevel = level.surface.get();
  return D3D_OK;
}

std::string GlTexture::Label() const {
  if (!label_.empty()) return label_;
  const std::string size =
      levels_.empty() ? "" : std::to_string(levels_[0].width) + "x" + std::to_string(levels_[0].height);
  return (IsRenderTarget() ? "target " : "texture ") + size;
}

HRESULT GlTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  if (!pLockedRect || Level >= levels_.size() || IsRenderTarget()) return D3DERR_INVALIDCALL;
  auto& level = levels_[Level];
  if (level.locked) return D3DERR_INVALIDCALL;
  RECT rect = pRect ? *pRect : RECT{0, 0, LONG(level.width), LONG(level.height)};
  if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
      rect.right > LONG(level.width) || rect.bottom > LONG(level.height))
    return D3DERR_INVALIDCALL;
  // A block format locks whole blocks: each edge on a block's edge or the level's.
  const TextureLayout layout = LayoutOf(format_);
  const LONG side = LONG(layout.blockSide);
  // With blocks of side 4 in a 6 x 6 level, the rectangle from (4, 4) to (6, 6) passes because 6
  // is the level's edge, while a right edge of 5 is refused.
  if (rect.left % side || rect.top % side || (rect.right % side && rect.right != LONG(level.width)) ||
      (rect.bottom % side && rect.bottom != LONG(level.height)))
    return D3DERR_INVALIDCALL;
  // Runs before the level is marked locked, so a failed allocation leaves it unlocked and the call
  // can be repeated.
  if (!level.memory && !FillMemory(Level)) return E_OUTOFMEMORY;
  level.locked = true;
  // UnlockRect receives neither flags nor rectangle, so both are stored here for it and Upload.
  level.readOnly = (Flags & D3DLOCK_READONLY) != 0;
  level.rect = rect;
  // The pitch is that of the whole level even for a partial lock, since pBits points into the full
  // copy.
  pLockedRect->Pitch = INT(layout.Pitch(level.width));
  pLockedRect->pBits = level.memory.get() + layout.Offset(layout.Pitch(level.width), UINT(rect.left), UINT(rect.top));
  return D3D_OK;
}

HRESULT GlTexture::UnlockRect(UINT Level) {
  if (Level >= levels_.size() || !levels_[Level].locked) return D3DERR_INVALIDCALL;
  auto& level = levels_[Level];
  level.locked = false;
  if (!level.readOnly) Upload(Level);
  // GL ES cannot read a texture back, and GL holds the other formats widened, so for
  // them the memory copy stays for the next lock.
  if (pool_ == D3DPOOL_MANAGED && level.uploaded && GlIsDesktop() && ColorFormatBytes(format_)) level.memory.reset();
  return D3D_OK;
}

bool GlTexture::FillMemory(UINT levelIndex) {
  Level& level = levels_[levelIndex];
  level.memory.reset(static_cast<uint8_t*>(std::calloc(LayoutOf(format_).Bytes(level.width, level.height), 1)));
  if (!level.memory) return false;
  // An uploaded level lacks its memory only after UnlockRect freed it, which happens for 32-bit
  // formats on desktop GL. Hence the read-back may assume glGetTexImage exists and that B, G, R, A
  // bytes fit the layout.
  if (level.uploaded) {
    device_.Cache().BindTexture(0, name_);
    glGetTexImage(GL_TEXTURE_2D, GLint(levelIndex), GL_BGRA, GL_UNSIGNED_BYTE, level.memory.get());
  }
  return true;
}

void GlTexture::Upload(UINT levelIndex) {
  Level& level = levels_[levelIndex];
  const RECT& r = level.rect;
  const size_t width = size_t(r.right - r.left), height = size_t(r.bottom - r.top);
  const TextureLayout layout = LayoutOf(format_);
  const size_t pitch = layout.Pitch(level.width);
  const uint8_t* first = level.memory.get() + layout.Offset(pitch, UINT(r.left), UINT(r.top));
  const GLenum floats = FloatSampleType(format_);
  std::vector<uint8_t>& texels = device_.Scratch();
  // Packed to the rectangle's own width, without the level's pitch; resizing overwrites nothing
  // the level owns, but ends the use of earlier scratch contents.
  texels.resize(width * height * (floats ? layout.blockBytes : 4));
  if (floats) {  // Direct3D's R, G, B, A samples are GL's RGBA as they stand
    for (size_t y = 0; y < height; ++y)
      std::memcpy(texels.data() + y * width * layout.blockBytes, first + y * pitch, width * layout.blockBytes);
  } else if (IsDxtFormat(format_)) {  // a row of blocks at a time, four rows of texels
    // Source rows advance by blocks and output rows by texels: a height of 6 decodes 4 rows from
    // the first block row, then 2 from the second.
    for (size_t y = 0; y < height; y += 4)
      DecodeDxtLevel(format_, first + y / 4 * pitch, width, std::min<size_t>(4, height - y),
                     texels.data() + y * width * 4);
    for (size_t i = 0; i < texels.size(); i += 4) std::swap(texels[i], texels[i + 2]);  // B, G, R, A to R, G, B, A
  } else {
    for (size_t y = 0; y < height; ++y) RowToRgba8(format_, first + y * pitch, width, texels.data() + y * width * 4);
  }
  device_.Cache().BindTexture(0, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, GLint(levelIndex), r.left, r.top, GLsizei(width), GLsizei(height), GL_RGBA,
                  floats ? floats : GL_UNSIGNED_BYTE, texels.data());
  level.uploaded = true;
  // The levels below 0 cannot be locked here, so GL derives them again after each upload of level
  // 0.
  if (levelIndex == 0 && (usage_ & D3DUSAGE_AUTOGENMIPMAP)) glGenerateMipmap(GL_TEXTURE_2D);
}
