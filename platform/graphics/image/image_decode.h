// image_decode.h — turns the bytes of a picture file into 8-bit B, G, R, A pixels, top row
// first, with what D3DXIMAGE_INFO says of the file.
//
// Use: DecodedImage image; std::string reason = DecodeImage(bytes, size, image); an empty
// reason means success. The file's kind is found by its content, never by its name: DDS
// (uncompressed masks, DXT1/3/5, the two float formats, with the file's own mip levels),
// JPEG, PNG, BMP and headerless DIB (RLE8 and RLE4 too), TGA, binary PPM/PGM, Radiance HDR
// and PFM. Every reader is told the input's length and never reads past it, and no size is
// allocated before the file is known to hold it; a truncated or corrupt file gives a reason
// a person can act on. Float pictures are clamped to 0..1. It does not scale, convert to
// other formats or make mip levels the file does not have.
#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  UINT width = 0, height = 0;
  bool hasAlpha = false;  // the file carries alpha; otherwise every alpha byte is 255
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  D3DFORMAT format = D3DFMT_UNKNOWN;                // the pixels as the file holds them
  D3DRESOURCETYPE resourceType = D3DRTYPE_TEXTURE;  // D3DRTYPE_CUBETEXTURE for a cube DDS
  // Level 0 first, each half the size of the one before (at least 1); only DDS files hold
  // more than one. A cube DDS gives its first face (+X).
  std::vector<std::vector<uint8_t>> levels;
};

std::string DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& image);

// The largest side accepted: twice what a Direct3D 9 card offered, which keeps a lying
// header from costing gigabytes.
constexpr UINT kLargestImageSide = 8192;
