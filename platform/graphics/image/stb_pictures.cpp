// The one file that speaks to stb_image: JPEG, PNG, uncompressed BMP and TGA. stb_image
// trusts some headers further than it should, so each kind is checked here first where it
// would otherwise read a table past its end or fill a file cut short with black.
#include "image_readers.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kTgaHeader = 18;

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

// The TGA header's fields that say where the pixels are and how they are stored.
struct TgaHeader {
  uint32_t idLength, colourMapType, imageType, mapLength, mapEntryBits, width, height, bits;
  bool runLength() const { return imageType >= 9; }
};

TgaHeader ReadTgaHeader(const uint8_t* bytes) {
  return {bytes[0], bytes[1], bytes[2], ReadLe16(bytes + 5), bytes[7], ReadLe16(bytes + 12), ReadLe16(bytes + 14),
          bytes[16]};
}

// stb_image reads the bytes past a TGA's end as 0, so a file cut short would load with
// black rows: the pixels, or the packets of a run-length picture, must all be there.
bool TgaCutShort(const uint8_t* bytes, size_t size) {
  const TgaHeader tga = ReadTgaHeader(bytes);
  const uint64_t pixelBytes = (tga.bits + 7) / 8, pixels = uint64_t(tga.width) * tga.height;
  uint64_t at =
      kTgaHeader + tga.idLength + (tga.colourMapType ? uint64_t(tga.mapLength) * ((tga.mapEntryBits + 7) / 8) : 0);
  if (!tga.runLength()) return at + pixels * pixelBytes > size;
  for (uint64_t done = 0; done < pixels;) {  // each packet: a count byte, then one pixel (a run) or count pixels
    if (at >= size) return true;
    const uint64_t count = (bytes[at] & 0x7f) + 1u;
    at += 1 + (bytes[at] & 0x80 ? 1 : count) * pixelBytes;
    done += count;
  }
  return at > size;
}

D3DFORMAT TgaFileFormat(const TgaHeader& tga) {
  if (tga.imageType == 1 || tga.imageType == 9) return D3DFMT_P8;
  if (tga.imageType == 3 || tga.imageType == 11) return D3DFMT_L8;
  if (tga.bits == 15 || tga.bits == 16) return D3DFMT_X1R5G5B5;
  return tga.bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
}

D3DFORMAT StbFileFormat(D3DXIMAGE_FILEFORMAT fileFormat, int channels) {
  switch (channels) {
    case 1:
      return D3DFMT_L8;
    case 2:
      return D3DFMT_A8L8;
    case 3:
      return fileFormat == D3DXIFF_BMP ? D3DFMT_R8G8B8 : D3DFMT_X8R8G8B8;
    default:
      return D3DFMT_A8R8G8B8;
  }
}

}  // namespace

bool LooksLikeTga(const uint8_t* bytes, size_t size) {
  if (size < kTgaHeader) return false;
  const TgaHeader tga = ReadTgaHeader(bytes);
  const bool mapped = tga.imageType == 1 || tga.imageType == 9;
  const bool kindKnown =
      mapped || tga.imageType == 2 || tga.imageType == 3 || tga.imageType == 10 || tga.imageType == 11;
  const bool bitsKnown = tga.bits == 8 || tga.bits == 15 || tga.bits == 16 || tga.bits == 24 || tga.bits == 32;
  return kindKnown && tga.colourMapType == (mapped ? 1u : 0u) && bitsKnown && tga.width > 0 && tga.height > 0;
}

std::string ReadWithStb(const uint8_t* bytes, size_t size, D3DXIMAGE_FILEFORMAT fileFormat, DecodedImage& image) {
  if (size > size_t(INT32_MAX)) return "file too large";
  if (fileFormat == D3DXIFF_JPG && !JpegHuffmanTablesFit(bytes, size))
    return "corrupt JPEG (a Huffman table has more than 256 codes)";
  if (fileFormat == D3DXIFF_TGA && TgaCutShort(bytes, size)) return "truncated TGA file (pixel data incomplete)";
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, int(size), &width, &height, &channels))
    return std::string("cannot be decoded (") + stbi_failure_reason() + ")";
  if (!ImageSidesFit(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0))))
    return "picture size is zero or too large";
  stbi_uc* rgba = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
  if (!rgba) return std::string("cannot be decoded (") + stbi_failure_reason() + ")";
  const D3DFORMAT format =
      fileFormat == D3DXIFF_TGA ? TgaFileFormat(ReadTgaHeader(bytes)) : StbFileFormat(fileFormat, channels);
  std::vector<uint8_t>& bgra = FirstLevel(image, UINT(width), UINT(height), fileFormat, format);
  image.hasAlpha = channels == 2 || channels == 4;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i + 0] = rgba[i + 2];
    bgra[i + 1] = rgba[i + 1];
    bgra[i + 2] = rgba[i + 0];
    bgra[i + 3] = image.hasAlpha ? rgba[i + 3] : 255;
  }
  stbi_image_free(rgba);
  return "";
}
