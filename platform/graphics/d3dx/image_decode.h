// image_decode.h — turns the bytes of a .jpg, .png, .bmp or uncompressed .dds file into
// 32-bit B, G, R, A pixels, top row first.
//
// Use: DecodedImage image; std::string reason = DecodeImage(bytes, image); an empty reason
// means success. Every decoder is told the input's length and never reads past it; a
// truncated or corrupt file gives a reason a person can act on. It does not scale,
// make mip levels or decode compressed (DXTn) .dds files.
#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  UINT width = 0, height = 0;
  bool hasAlpha = false;  // the file carries alpha; otherwise every alpha byte is 255
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  std::vector<uint8_t> bgra;
};

std::string DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& image);
