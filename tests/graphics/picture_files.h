// picture_files.h — small picture files of every kind D3DX reads, written byte by byte
// from the fields their formats document, for the texture-file tests.
//
// Use: Bytes file = Tga(2, 2, 24, pixels, TgaOrigin::kTop); every writer takes its pixels
// top row first as 0xAARRGGBB and stores them as its format does (a TGA or BMP bottom row
// first, a PFM bottom row first, 16-bit and float samples as their formats pack them).
// The DDS writer takes the header's fields and the level data as they are, so a test
// can write a lying header too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// `count` bytes of `value`, lowest first; bytes past its eight are zero (padding).
inline void PutLe(Bytes& bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(i < 8 ? uint8_t(value >> (8 * i)) : 0);
}
inline void PutText(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}
inline uint8_t ByteOf(uint32_t argb, int shift) {
  return uint8_t(argb >> shift);
}

enum class TgaOrigin { kBottom, kTop };

// Uncompressed true colour (24 or 32 bits: type 2) or grey (8 bits: type 3); with
// `runLength`, the same pixels in packets of runs of equal pixels (types 10 and 11).
inline Bytes Tga(uint16_t width, uint16_t height, int bits, const std::vector<uint32_t>& argb, TgaOrigin origin,
                 bool runLength = false) {
  const bool grey = bits == 8;
  Bytes bytes = {0, 0, uint8_t((grey ? 3 : 2) + (runLength ? 8 : 0)), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLe(bytes, width, 2);
  PutLe(bytes, height, 2);
  bytes.push_back(uint8_t(bits));
  bytes.push_back(uint8_t((bits == 32 ? 8 : 0) | (origin == TgaOrigin::kTop ? 0x20 : 0)));
  std::vector<uint32_t> rows;
  for (int y = 0; y < height; ++y) {
    const int row = origin == TgaOrigin::kTop ? y : height - 1 - y;
    rows.insert(rows.end(), argb.begin() + row * width, argb.begin() + (row + 1) * width);
  }
  auto put = [&](uint32_t pixel) {
    if (grey)
      bytes.push_back(ByteOf(pixel, 0));
    else
      PutLe(bytes, pixel, bits / 8);  // B, G, R (, A)
  };
  for (size_t i = 0; i < rows.size();) {
    if (!runLength) {
      put(rows[i++]);
      continue;
    }
    size_t run = 1;
    while (i + run < rows.size() && rows[i + run] == rows[i] && run < 128) ++run;
    if (run > 1) {
      bytes.push_back(uint8_t(0x80 | (run - 1)));
      put(rows[i]);
    } else {
      bytes.push_back(0);  // a raw packet of one pixel
      put(rows[i]);
    }
    i += run;
  }
  return bytes;
}

// Binary PPM (P6) of red, green, blue or PGM (P5) of the blue byte, with samples of 8
// bits, or 16 bits big-endian (each byte repeated) when `largest` is 65535.
inline Bytes Pnm(bool colour, int width, int height, const std::vector<uint32_t>& argb, uint32_t largest = 255) {
  Bytes bytes;
  PutText(bytes, std::string(colour ? "P6" : "P5") + "\n# made by a test\n" + std::to_string(width) + " " +
                     std::to_string(height) + "\n" + std::to_string(largest) + "\n");
  for (uint32_t pixel : argb)
    for (int shift : colour ? std::vector<int>{16, 8, 0} : std::vector<int>{0}) {
      bytes.push_back(ByteOf(pixel, shift));
      if (largest > 255) bytes.push_back(ByteOf(pixel, shift));
    }
  return bytes;
}

// PFM of `values` (red, green, blue, or grey alone), top row first as given; stored
// bottom row first, little-endian (scale -1) or big-endian (scale 1).
inline Bytes Pfm(bool colour, int width, int height, const std::vector<float>& values, bool littleEndian) {
  Bytes bytes;
  PutText(bytes, std::string(colour ? "PF" : "Pf") + "\n" + std::to_string(width) + " " + std::to_string(height) +
                     "\n" + (littleEndian ? "-1.0" : "1.0") + "\n");
  const size_t channels = colour ? 3 : 1;
  for (int y = height - 1; y >= 0; --y)
    for (size_t i = 0; i < size_t(width) * channels; ++i) {
      uint32_t word;
      std::memcpy(&word, &values[size_t(y) * width * channels + i], 4);
      for (int b = 0; b < 4; ++b) bytes.push_back(ByteOf(word, 8 * (littleEndian ? b : 3 - b)));
    }
  return bytes;
}

// Radiance HDR of red, green, blue, exponent pixels: flat, or each scan line run-length
// coded (a width of 8 or more), every channel one run of its first pixel's value.
inline Bytes Hdr(int width, int height, const std::vector<uint32_t>& rgbe, bool runLength = false) {
  Bytes bytes;
  PutText(bytes, "#?RADIANCE\n# made by a test\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                     std::to_string(width) + "\n");
  for (int y = 0; y < height; ++y) {
    if (runLength) {
      bytes.insert(bytes.end(), {2, 2, uint8_t(width >> 8), uint8_t(width)});
      for (int shift : {24, 16, 8, 0})
        bytes.insert(bytes.end(), {uint8_t(128 + width), ByteOf(rgbe[y * width], shift)});
      continue;
    }
    for (int x = 0; x < width; ++x)
      for (int shift : {24, 16, 8, 0}) bytes.push_back(ByteOf(rgbe[y * width + x], shift));
  }
  return bytes;
}

// A BITMAPINFOHEADER (40 bytes) of a bottom-up picture, `colours` palette entries after it.
inline void PutBmpInfo(Bytes& bytes, int width, int height, int bits, uint32_t compression, uint32_t colours) {
  PutLe(bytes, 40, 4);
  PutLe(bytes, uint32_t(width), 4);
  PutLe(bytes, uint32_t(height), 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, uint32_t(bits), 2);
  PutLe(bytes, compression, 4);
  PutLe(bytes, 0, 4 * 3);
  PutLe(bytes, colours, 4);
  PutLe(bytes, 0, 4);
}

// A headerless DIB of 24-bit pixels, bottom row first, rows padded to 4 bytes.
inline Bytes Dib(int width, int height, const std::vector<uint32_t>& argb) {
  Bytes bytes;
  PutBmpInfo(bytes, width, height, 24, 0, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) PutLe(bytes, argb[y * width + x], 3);
    while (bytes.size() % 4) bytes.push_back(0);
  }
  return bytes;
}

// A BMP file of run-length data (RLE8: compression 1, RLE4: 2) with a palette of
// 0x00RRGGBB entries, the codes as given.
inline Bytes RunLengthBmp(int width, int height, int bits, const std::vector<uint32_t>& palette, const Bytes& codes) {
  Bytes bytes = {'B', 'M'};
  const uint32_t dataAt = uint32_t(14 + 40 + palette.size() * 4);
  PutLe(bytes, dataAt + codes.size(), 4);
  PutLe(bytes, 0, 4);
  PutLe(bytes, dataAt, 4);
  PutBmpInfo(bytes, width, height, bits, bits == 8 ? 1 : 2, uint32_t(palette.size()));
  for (uint32_t entry : palette) PutLe(bytes, entry, 4);
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  return bytes;
}

// A DDS header's pixel format: FOURCC, or the bits and masks of its flags.
struct DdsFormat {
  uint32_t flags, fourCc, bits, masks[4];
};
constexpr uint32_t kDdsFourCc = 0x4, kDdsRgb = 0x40, kDdsAlphaPixels = 0x1, kDdsAlpha = 0x2, kDdsLuminance = 0x20000;
constexpr uint32_t kDdsMipMapCount = 0x20000, kDdsCubeMap = 0xfe00;

inline uint32_t FourCc(const char* letters) {
  return uint32_t(uint8_t(letters[0])) | uint32_t(uint8_t(letters[1])) << 8 | uint32_t(uint8_t(letters[2])) << 16 |
         uint32_t(uint8_t(letters[3])) << 24;
}

// The 128-byte header, then `data` as it stands; `levels` above 1 sets the mip count.
inline Bytes Dds(uint32_t width, uint32_t height, const DdsFormat& format, const Bytes& data, uint32_t levels = 1,
                 uint32_t caps2 = 0) {
  Bytes bytes;
  PutText(bytes, "DDS ");
  PutLe(bytes, 124, 4);
  PutLe(bytes, 0x1007 | (levels > 1 ? kDdsMipMapCount : 0), 4);
  PutLe(bytes, height, 4);
  PutLe(bytes, width, 4);
  PutLe(bytes, 0, 4 * 2);
  PutLe(bytes, levels, 4);
  PutLe(bytes, 0, 4 * 11);
  PutLe(bytes, 32, 4);
  PutLe(bytes, format.flags, 4);
  PutLe(bytes, format.fourCc, 4);
  PutLe(bytes, format.bits, 4);
  for (uint32_t mask : format.masks) PutLe(bytes, mask, 4);
  PutLe(bytes, 0x1000, 4);
  PutLe(bytes, caps2, 4);
  PutLe(bytes, 0, 4 * 3);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// Pixels packed little-endian into `bytesEach` bytes by `pack`.
template <typename Pack>
Bytes Packed(const std::vector<uint32_t>& argb, int bytesEach, Pack pack) {
  Bytes bytes;
  for (uint32_t pixel : argb) PutLe(bytes, pack(pixel), bytesEach);
  return bytes;
}
