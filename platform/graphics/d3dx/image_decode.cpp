#include "image_decode.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kLargestSide = 8192;  // twice what a Direct3D 9 card offered; keeps a bad header from costing gigabytes

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One channel of a packed pixel, widened to 8 bits; `fallback` when the mask is empty.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t fallback) {
  if (!mask) return fallback;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t maximum = mask >> shift;
  return uint8_t(((pixel & mask) >> shift) * 255u / maximum);
}

std::string DecodeDds(const uint8_t* bytes, size_t size, DecodedImage& image) {
  constexpr size_t kHeader = 4 + 124;
  if (size < kHeader) return "truncated DDS file (header incomplete)";
  const uint8_t* h = bytes + 4;
  if (ReadLe32(h) != 124 || ReadLe32(h + 72) != 32) return "not a DDS file (bad header size)";
  UINT height = ReadLe32(h + 8), width = ReadLe32(h + 12);
  const uint8_t* pf = h + 72;
  uint32_t flags = ReadLe32(pf + 4);
  if (flags & 0x4) {
    char fourcc[5] = {char(pf[8]), char(pf[9]), char(pf[10]), char(pf[11]), 0};
    return std::string("compressed DDS (") + fourcc + ") is not supported";
  }
  uint32_t bits = ReadLe32(pf + 12);
  uint32_t masks[4] = {ReadLe32(pf + 16), ReadLe32(pf + 20), ReadLe32(pf + 24), ReadLe32(pf + 28)};
  bool luminance = (flags & 0x20000) != 0, alphaOnly = (flags & 0x2) != 0 && !(flags & 0x40) && !luminance;
  bool alpha = (flags & 0x1) != 0 || alphaOnly;
  if (!(flags & 0x40) && !luminance && !alphaOnly) return "DDS pixel format is not RGB, luminance or alpha";
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return "DDS pixel size is not 8, 16, 24 or 32 bits";
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
    return "DDS picture size is zero or too large";
  size_t bytesPerPixel = bits / 8, pitch = size_t(width) * bytesPerPixel;
  if (size - kHeader < pitch * height) return "truncated DDS file (pixel data incomplete)";
  image.width = width;
  image.height = height;
  image.hasAlpha = alpha;
  image.fileFormat = D3DXIFF_DDS;
  image.bgra.resize(size_t(width) * height * 4);
  const uint8_t* row = bytes + kHeader;
  for (UINT y = 0; y < height; ++y, row += pitch) {
    for (UINT x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + x * bytesPerPixel, bytesPerPixel);  // little-endian, as the file
      uint8_t* out = &image.bgra[(size_t(y) * width + x) * 4];
      uint8_t a = alpha ? Channel(pixel, masks[3], 255) : 255;
      if (luminance) {
        out[0] = out[1] = out[2] = Channel(pixel, masks[0], 0);
      } else if (alphaOnly) {
        out[0] = out[1] = out[2] = 0;
      } else {
        out[0] = Channel(pixel, masks[2], 0);
        out[1] = Channel(pixel, masks[1], 0);
        out[2] = Channel(pixel, masks[0], 0);
      }
      out[3] = a;
    }
  }
  return "";
}

// stb_image fills a BMP's missing rows with black instead of refusing a file cut short, so
// an uncompressed BMP must hold every row its header promises.
bool BmpCutShort(const uint8_t* bytes, size_t size) {
  constexpr size_t kHeaders = 14 + 40;
  if (size < kHeaders) return false;  // stb refuses it with its own reason
  const uint32_t compression = ReadLe32(bytes + 30);
  if (compression != 0 && compression != 3) return false;  // run-length data has no fixed size
  const int64_t width = int32_t(ReadLe32(bytes + 18)), height = int32_t(ReadLe32(bytes + 22));
  const uint32_t bits = uint32_t(bytes[28]) | uint32_t(bytes[29]) << 8;
  const uint64_t rowBytes = (uint64_t(width < 0 ? -width : width) * bits + 31) / 32 * 4;
  return ReadLe32(bytes + 10) + rowBytes * uint64_t(height < 0 ? -height : height) > size;
}

// stb_image writes a Huffman table's symbols into a 256-entry array without checking that
// the table declares at most 256: a JPEG that does would overrun it. Walks every segment,
// between scans too (progressive files define tables there), and checks each DHT table.
bool JpegHuffmanTablesFit(const uint8_t* bytes, size_t size) {
  size_t at = 2;
  while (at + 4 <= size) {
    if (bytes[at] != 0xff) {  // entropy-coded data: on to the next marker
      ++at;
      continue;
    }
    const uint8_t marker = bytes[at + 1];
    if (marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd7)) {  // stuffing, fill, restarts
      at += marker == 0xff ? 1 : 2;
      continue;
    }
    if (marker == 0xd9) return true;  // end of image
    const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
    const size_t end = std::min(size, at + 2 + length);
    if (marker == 0xc4) {
      for (size_t table = at + 4; table < end;) {
        size_t symbols = 0;  // counts past the end of the file read as 0, as stb reads them
        for (size_t i = 1; i <= 16 && table + i < size; ++i) symbols += bytes[table + i];
        if (symbols > 256) return false;
        table += 17 + symbols;
      }
    }
    at += 2 + std::max<size_t>(length, 2);
  }
  return true;
}

std::string DecodeWithStb(const uint8_t* bytes, size_t size, D3DXIMAGE_FILEFORMAT format, DecodedImage& image) {
  int width = 0, height = 0, channels = 0;
  if (size > size_t(INT32_MAX)) return "file too large";
  if (!stbi_info_from_memory(bytes, int(size), &width, &height, &channels))
    return std::string("cannot be decoded (") + stbi_failure_reason() + ")";
  if (width <= 0 || height <= 0 || UINT(width) > kLargestSide || UINT(height) > kLargestSide)
    return "picture size is zero or too large";
  stbi_uc* rgba = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
  if (!rgba) return std::string("cannot be decoded (") + stbi_failure_reason() + ")";
  image.width = UINT(width);
  image.height = UINT(height);
  image.hasAlpha = channels == 2 || channels == 4;
  image.fileFormat = format;
  image.bgra.resize(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    image.bgra[i + 0] = rgba[i + 2];
    image.bgra[i + 1] = rgba[i + 1];
    image.bgra[i + 2] = rgba[i + 0];
    image.bgra[i + 3] = image.hasAlpha ? rgba[i + 3] : 255;
  }
  stbi_image_free(rgba);
  return "";
}

}  // namespace

std::string DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& image) {
  if (!bytes || size == 0) return "file is empty";
  if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return DecodeDds(bytes, size, image);
  if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8) {
    if (!JpegHuffmanTablesFit(bytes, size)) return "corrupt JPEG (a Huffman table has more than 256 codes)";
    return DecodeWithStb(bytes, size, D3DXIFF_JPG, image);
  }
  if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
    return DecodeWithStb(bytes, size, D3DXIFF_PNG, image);
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    if (BmpCutShort(bytes, size)) return "truncated BMP file (pixel data incomplete)";
    return DecodeWithStb(bytes, size, D3DXIFF_BMP, image);
  }
  return "not a JPEG, PNG, BMP or DDS file";
}
