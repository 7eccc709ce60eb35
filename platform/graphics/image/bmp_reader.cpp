// Windows bitmaps: a BMP file (the 14-byte file header, then the DIB), or a DIB on its own
// as D3DX's DIB files are. Run-length pictures (RLE8, RLE4), which stb_image does not
// read, are read here; every other kind goes to stb_image, with a file header put in
// front of a bare DIB.
#include <algorithm>
#include <cstring>

#include "image_readers.h"

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3;

// The fields of the info header that decide how the pixels are read, from `info` (which
// the caller has checked holds 40 bytes).
struct BmpInfo {
  uint32_t headerSize, compression, paletteEntries;
  int64_t width, height;
  uint32_t bits;
  uint32_t greenMask;  // with kBitFields and a 40-byte header, the masks follow it
};

BmpInfo ReadInfo(const uint8_t* info, const uint8_t* end) {
  BmpInfo bmp;
  bmp.headerSize = ReadLe32(info);
  bmp.width = int32_t(ReadLe32(info + 4));
  bmp.height = int32_t(ReadLe32(info + 8));
  bmp.bits = ReadLe16(info + 14);
  bmp.compression = ReadLe32(info + 16);
  const uint32_t used = ReadLe32(info + 32);
  bmp.paletteEntries = used ? used : bmp.bits <= 8 ? 1u << bmp.bits : 0;
  bmp.greenMask = end - info >= 48 ? ReadLe32(info + 44) : 0;
  return bmp;
}

D3DFORMAT FileFormatOf(const BmpInfo& bmp) {
  if (bmp.bits <= 8) return D3DFMT_P8;
  if (bmp.bits == 16) return bmp.compression == kBitFields && bmp.greenMask == 0x07e0 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
  if (bmp.bits == 24) return D3DFMT_R8G8B8;
  return D3DFMT_X8R8G8B8;
}

// stb_image fills a BMP's missing rows with black instead of refusing a file cut short, so
// an uncompressed BMP must hold every row its header promises.
bool CutShort(const uint8_t* bytes, size_t size, const BmpInfo& bmp) {
  if (bmp.compression != 0 && bmp.compression != kBitFields) return false;
  const uint64_t width = uint64_t(bmp.width < 0 ? -bmp.width : bmp.width);
  const uint64_t height = uint64_t(bmp.height < 0 ? -bmp.height : bmp.height);
  const uint64_t rowBytes = (width * bmp.bits + 31) / 32 * 4;
  return ReadLe32(bytes + 10) + rowBytes * height > size;
}

}  // namespace

std::string ReadRunLengthBmp(const uint8_t* bytes, size_t size, DecodedImage& image) {
  const uint8_t* end = bytes + size;
  const BmpInfo bmp = ReadInfo(bytes + kFileHeader, end);
  const bool rle8 = bmp.compression == kRle8;
  if (bmp.bits != (rle8 ? 8u : 4u)) return "corrupt BMP (run-length coding with the wrong pixel size)";
  if (bmp.height < 0) return "corrupt BMP (a run-length picture cannot be top row first)";
  if (!ImageSidesFit(uint64_t(bmp.width < 0 ? 0 : bmp.width), uint64_t(bmp.height)))
    return "BMP picture size is zero or too large";
  if (bmp.paletteEntries > (1u << bmp.bits)) return "corrupt BMP (palette larger than its pixel size allows)";
  const uint64_t paletteAt = kFileHeader + uint64_t(bmp.headerSize), dataAt = ReadLe32(bytes + 10);
  if (paletteAt + bmp.paletteEntries * 4ull > size || dataAt >= size)
    return "truncated BMP file (palette or pixel data missing)";
  const uint8_t* palette = bytes + paletteAt;
  const size_t width = size_t(bmp.width), height = size_t(bmp.height);
  auto colour = [&](uint32_t index) { return index < bmp.paletteEntries ? palette + index * 4 : palette; };

  std::vector<uint8_t>& bgra = FirstLevel(image, UINT(width), UINT(height), D3DXIFF_BMP, D3DFMT_P8);
  size_t x = 0, y = 0;  // y counts rows from the bottom, as the file does
  auto put = [&](uint32_t index) {
    if (x < width && y < height && bmp.paletteEntries) {
      uint8_t* out = &bgra[((height - 1 - y) * width + x) * 4];
      std::memcpy(out, colour(index), 3);
      out[3] = 255;
    }
    ++x;
  };
  for (const uint8_t* at = bytes + dataAt;;) {
    if (end - at < 2) return "truncated BMP file (run-length data ends before its end code)";
    const uint32_t count = at[0], value = at[1];
    at += 2;
    if (count > 0) {  // a run: one index, or two alternating nibbles
      for (uint32_t i = 0; i < count; ++i) put(rle8 ? value : (i % 2 ? value & 0xf : value >> 4));
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move right and up
      if (end - at < 2) return "truncated BMP file (run-length data ends before its end code)";
      x += at[0];
      y += at[1];
      at += 2;
    } else {  // `value` indices as they stand, padded to a whole 16-bit word
      const size_t bytesUsed = rle8 ? value : (value + 1) / 2, padded = (bytesUsed + 1) / 2 * 2;
      if (size_t(end - at) < padded) return "truncated BMP file (run-length data ends before its end code)";
      for (uint32_t i = 0; i < value; ++i) put(rle8 ? at[i] : (i % 2 ? at[i / 2] & 0xf : at[i / 2] >> 4));
      at += padded;
    }
  }
  return "";
}

std::string ReadBmp(const uint8_t* bytes, size_t size, bool fileHeader, DecodedImage& image) {
  std::vector<uint8_t> withHeader;
  if (!fileHeader) {  // a bare DIB: the file header it lacks, pointing past its palette
    if (size < 40) return "truncated DIB file (header incomplete)";
    const BmpInfo dib = ReadInfo(bytes, bytes + size);
    const uint64_t masks = dib.compression == kBitFields && dib.headerSize == 40 ? 12 : 0;
    const uint64_t dataAt = kFileHeader + dib.headerSize + masks + uint64_t(std::min(dib.paletteEntries, 256u)) * 4;
    withHeader.assign(kFileHeader, 0);
    withHeader[0] = 'B';
    withHeader[1] = 'M';
    for (int i = 0; i < 4; ++i) withHeader[10 + i] = uint8_t(dataAt >> (8 * i));
    withHeader.insert(withHeader.end(), bytes, bytes + size);
    bytes = withHeader.data();
    size = withHeader.size();
  }
  if (size < kFileHeader + 40) return "truncated BMP file (header incomplete)";
  const BmpInfo bmp = ReadInfo(bytes + kFileHeader, bytes + size);
  std::string reason;
  if (bmp.compression == kRle8 || bmp.compression == kRle4) {
    reason = ReadRunLengthBmp(bytes, size, image);
  } else {
    if (CutShort(bytes, size, bmp)) return "truncated BMP file (pixel data incomplete)";
    reason = ReadWithStb(bytes, size, D3DXIFF_BMP, image);
    if (reason.empty() && !image.hasAlpha) image.format = FileFormatOf(bmp);
  }
  image.fileFormat = fileHeader ? D3DXIFF_BMP : D3DXIFF_DIB;
  return reason;
}
