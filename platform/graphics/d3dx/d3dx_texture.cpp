// D3DXCreateTexture, D3DXCreateTextureFromFileExW and D3DXCreateTextureFromFileW, built on
// the public device interface: the picture is decoded, scaled to the texture's size with
// stb_image_resize, its mip levels taken from the file (a DDS's own, at the file's size) or
// made by box filtering, and each level locked and filled.
#include <platform/device_control.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include "image_file.h"
#include "texel_encode.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Rounds up: 300 gives 512, 256 stays 256, and 0 gives 1. Values above 2^31 must not be passed, as
// the shift would run out of bits; the picture sides used here are capped at 8192 by the decoder.
UINT NextPowerOfTwo(UINT value) {
  UINT power = 1;
  while (power < value) power <<= 1;
  return power;
}

// Zero and D3DX_DEFAULT round the file's side up to a power of two, so a 300 x 200 picture becomes
// 512 x 256; the other two special values keep it as it is, and any other number is taken
// literally.
UINT ResolveSize(UINT requested, UINT fromFile) {
  if (requested == 0 || requested == D3DX_DEFAULT) return NextPowerOfTwo(fromFile);
  if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fromFile;
  return requested;
}

bool FormatHasAlpha(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A8L8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return true;
    default:
      return false;
  }
}

// The 32-bit format that keeps what `format` keeps (D3DX picks the nearest one the device has).
D3DFORMAT StoredFormat(D3DFORMAT format, bool fileHasAlpha) {
  if (format == D3DFMT_UNKNOWN || format == D3DFORMAT(D3DX_FROM_FILE))
    return fileHasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  // Both results lie in memory as B, G, R, A bytes, the decoder's own order, so FillLevel can copy
  // rows unconverted. DXT5 becomes A8R8G8B8 and R5G6B5 becomes X8R8G8B8.
  return FormatHasAlpha(format) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Halves a B, G, R, A picture in each direction that is larger than 1, averaging 2 x 2
// boxes (a side of 1 repeats its one row or column), into `half`.
void HalfSize(const uint8_t* pixels, UINT width, UINT height, uint8_t* half) {
  UINT halfWidth = std::max(1u, width / 2), halfHeight = std::max(1u, height / 2);
  // Byte offset of the right-hand neighbour, 0 for a one-pixel width so that the same pixel is
  // counted twice.
  size_t right = width > 1 ? 4 : 0;
  for (UINT y = 0; y < halfHeight; ++y) {
    const uint8_t* top = pixels + size_t(std::min(y * 2, height - 1)) * width * 4;
    const uint8_t* bottom = pixels + size_t(std::min(y * 2 + 1, height - 1)) * width * 4;
    // Each step reads two source pixels (8 bytes) per row and writes one. An odd last column or
    // row is left out: width 5 halves to 2 and uses columns 0 to 3. Adding 2 before dividing
    // rounds to nearest, so 10, 10, 11 and 11 give 11.
    for (size_t at = 0; at < size_t(halfWidth) * 8; at += 8, half += 4)
      for (size_t c = 0; c < 4; ++c)
        half[c] = uint8_t((top[at + c] + top[at + right + c] + bottom[at + c] + bottom[at + right + c] + 2) / 4);
  }
}

HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const uint8_t* pixels, UINT width, UINT height) {
  D3DSURFACE_DESC desc;
  HRESULT result = texture->GetLevelDesc(level, &desc);
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(result)) result = texture->LockRect(level, &locked, nullptr, 0);
  if (FAILED(result)) return result;
  EncodeLevel(desc.Format, pixels, width, height, static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch));
  return texture->UnlockRect(level);
}

// Level 0 from `pixels`, the next levels from `fileLevels` (a DDS's own, when the texture
// has the file's size), each further level a box-filtered half of the one before. One
// buffer holds each made level in turn, halved in place: a pixel is written only after
// the last read of every byte it overwrites.
HRESULT FillTexture(IDirect3DTexture9* texture, const uint8_t* pixels, UINT width, UINT height,
                    const std::vector<std::vector<uint8_t>>& fileLevels) {
  HRESULT result = FillLevel(texture, 0, pixels, width, height);
  DWORD levels = texture->GetLevelCount();
  if (FAILED(result) || levels == 1) return result;
  // Left uninitialised: every byte is written before it is read.
  std::unique_ptr<uint8_t[]> made(new uint8_t[size_t(std::max(1u, width / 2)) * std::max(1u, height / 2) * 4]);
  for (DWORD level = 1; level < levels && SUCCEEDED(result); ++level) {
    if (level < fileLevels.size()) {
      pixels = fileLevels[level].data();
    } else {
      HalfSize(pixels, width, height, made.get());
      pixels = made.get();
    }
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
    result = FillLevel(texture, level, pixels, width, height);
  }
  return result;
}

}  // namespace

HRESULT WINAPI D3DXCreateTexture(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                 D3DFORMAT Format, D3DPOOL Pool, LPDIRECT3DTEXTURE9* ppTexture) {
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture);
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // As documented: 0 means 1, D3DX_DEFAULT the default size of 256.
  if (Width == 0) Width = 1;
  if (Height == 0) Height = 1;
  if (Width == D3DX_DEFAULT) Width = 256;
  if (Height == D3DX_DEFAULT) Height = 256;
  // Direct3D reads a level count of 0 as the full chain down to 1 x 1.
  if (MipLevels == D3DX_DEFAULT) MipLevels = 0;
  HRESULT result = pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture, nullptr);
  // If the device refuses the format asked for, one 32-bit substitute is tried; the comparison
  // avoids repeating the same request. D3DFMT_UNKNOWN counts as having alpha here, there being no
  // file to ask.
  D3DFORMAT nearest = StoredFormat(Format, true);
  if (FAILED(result) && nearest != Format)
    result = pDevice->CreateTexture(Width, Height, MipLevels, Usage, nearest, Pool, ppTexture, nullptr);
  return result;
}

HRESULT WINAPI D3DXCreateTextureFromFileExW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* pPalette, LPDIRECT3DTEXTURE9* ppTexture) {
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateTextureFromFileEx(pSrcFile, Width, Height, MipLevels, Usage, Format, Pool, Filter, MipFilter,
                                            ColorKey, pSrcInfo, pPalette, ppTexture);
  if (!pDevice || !pSrcFile || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  DecodedImage image;
  std::string name;
  HRESULT result = LoadImageFile(pSrcFile, image, name);
  if (FAILED(result)) return result;

  // A colour key turns matching pixels into transparent black.
  bool keyed = false;
  for (std::vector<uint8_t>& level : image.levels) {
    for (size_t i = 0; ColorKey != 0 && i < level.size(); i += 4) {
      uint32_t argb =
          uint32_t(level[i + 3]) << 24 | uint32_t(level[i + 2]) << 16 | uint32_t(level[i + 1]) << 8 | level[i];
      if (argb == ColorKey) {
        std::memset(&level[i], 0, 4);
        keyed = true;
      }
    }
  }
  UINT width = ResolveSize(Width, image.width), height = ResolveSize(Height, image.height);
  UINT levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels == D3DX_FROM_FILE ? UINT(image.levels.size()) : MipLevels;
  // The asked format where the device keeps it, else the nearest 32-bit one.
  const D3DFORMAT nearest = StoredFormat(Format, image.hasAlpha || keyed);
  const bool asked = Format != D3DFMT_UNKNOWN && Format != D3DFORMAT(D3DX_FROM_FILE);

  const uint8_t* pixels = image.levels[0].data();
  std::unique_ptr<uint8_t[]> scaled;
  const bool fileSize = width == image.width && height == image.height;
  if (!fileSize) {
    scaled.reset(new uint8_t[size_t(width) * height * 4]);
    stbir_resize_uint8_generic(pixels, int(image.width), int(image.height), 0, scaled.get(), int(width), int(height), 0,
                               4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
    pixels = scaled.get();
  }
  IDirect3DTexture9* texture = nullptr;
  result = pDevice->CreateTexture(width, height, levels, Usage, asked ? Format : nearest, Pool, &texture, nullptr);
  if (FAILED(result) && asked && Format != nearest)
    result = pDevice->CreateTexture(width, height, levels, Usage, nearest, Pool, &texture, nullptr);
  if (FAILED(result)) {
    Report(name, "the device cannot make a texture of this size and format");
    return result;
  }
  result = FillTexture(texture, pixels, width, height, fileSize ? image.levels : decltype(image.levels)());
  if (FAILED(result)) {
    texture->Release();
    Report(name, "the texture's levels cannot be filled");
    return result;
  }
  const std::string file = name.substr(name.find_last_of('/') + 1);
  LabelDeviceTexture(pDevice, texture, file + " " + std::to_string(width) + "x" + std::to_string(height));
  if (pSrcInfo) *pSrcInfo = ImageInfoOf(image);
  *ppTexture = texture;
  return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture) {
  // The managed pool lets the texture survive a device reset; the sizes round up to powers of two,
  // the full mip chain is made and the file decides on alpha.
  return D3DXCreateTextureFromFileExW(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}
