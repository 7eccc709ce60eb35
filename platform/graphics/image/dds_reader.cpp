// DDS files as D3DX 9 reads them: the 124-byte header, then each level of each face,
// largest first, tightly packed. Pixels are DXT1, DXT3 or DXT5 blocks, the two float
// formats (A16B16G16R16F, A32B32G32R32F) or packed RGB, luminance and alpha masks of 8 to
// 32 bits. A cube map's six faces follow one another, +X first; a volume is not read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dxt_blocks.h"
#include "image_readers.h"

namespace {

// Four signature bytes come before the 124-byte header, so the first level's pixels start at byte
// 128.
constexpr size_t kHeaderEnd = 4 + 124;
constexpr uint32_t kMipMapCountFlag = 0x20000, kDepthFlag = 0x800000;
constexpr uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40, kLuminance = 0x20000;
constexpr uint32_t kCubeMap = 0x200, kAllFaces = 0xfc00, kVolume = 0x200000;

// The header's pixel format: flags, FOURCC, bits a pixel and the red (or luminance),
// green, blue and alpha masks.
struct DdsPixels {
  uint32_t flags, fourCc, bits, masks[4];
  bool alpha() const { return flags & (kAlphaPixels | kAlphaOnly); }
  bool luminance() const { return flags & kLuminance; }
  // Alpha-only means that neither colour flag is set. This also holds for FOURCC files, so it is
  // only meaningful on the mask path, where ReadDds has already required one of the three mask
  // flags.
  bool alphaOnly() const { return !(flags & (kRgb | kLuminance)); }
};

// The Direct3D format that the masks name; D3DFMT_UNKNOWN for masks read but unnamed.
D3DFORMAT FormatOfMasks(const DdsPixels& p) {
  // The alpha mask counts only when the flags announce alpha. A 32-bit file with a filled alpha
  // mask but no flag is therefore named X8R8G8B8, not A8R8G8B8.
  const uint32_t a = p.alpha() ? p.masks[3] : 0;
  if (p.luminance()) return p.bits == 8 && !a ? D3DFMT_L8 : p.bits == 16 && a == 0xff00 ? D3DFMT_A8L8 : D3DFMT_UNKNOWN;
  if (p.alphaOnly()) return p.bits == 8 && a == 0xff ? D3DFMT_A8 : D3DFMT_UNKNOWN;
  const struct {
    uint32_t bits, r, g, b, a;
    D3DFORMAT format;
  } named[] = {{32, 0xff0000, 0xff00, 0xff, 0xff000000, D3DFMT_A8R8G8B8},
               {32, 0xff0000, 0xff00, 0xff, 0, D3DFMT_X8R8G8B8},
               {32, 0xff, 0xff00, 0xff0000, 0xff000000, D3DFMT_A8B8G8R8},
               {32, 0xff, 0xff00, 0xff0000, 0, D3DFMT_X8B8G8R8},
               {24, 0xff0000, 0xff00, 0xff, 0, D3DFMT_R8G8B8},
               {16, 0xf800, 0x7e0, 0x1f, 0, D3DFMT_R5G6B5},
               {16, 0x7c00, 0x3e0, 0x1f, 0x8000, D3DFMT_A1R5G5B5},
               {16, 0x7c00, 0x3e0, 0x1f, 0, D3DFMT_X1R5G5B5},
               {16, 0xf00, 0xf0, 0xf, 0xf000, D3DFMT_A4R4G4B4}};
  for (const auto& n : named)
    if (p.bits == n.bits && p.masks[0] == n.r && p.masks[1] == n.g && p.masks[2] == n.b && a == n.a) return n.format;
  // An unnamed layout is no error: DecodeMasks works from the masks alone, and ReadDds then
  // reports the format of the decoded pixels instead.
  return D3DFMT_UNKNOWN;
}

// One channel of a packed pixel, widened to 8 bits; `fallback` when the mask is empty.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t fallback) {
  if (!mask) return fallback;
  // Finds the lowest set bit of the mask. The loop ends only because an empty mask has already
  // returned above.
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // The shifted mask is the largest value the field can hold, so a full field becomes 255 whatever
  // its width. Green 32 under mask 0x7e0 gives 32 * 255 / 63 = 129, rounded down. The product is
  // 64-bit because a mask may span all 32 bits.
  const uint64_t largest = mask >> shift;
  return uint8_t(((pixel & mask) >> shift) * 255ull / largest);
}

float HalfToFloat(uint32_t half) {
  const uint32_t exponent = half >> 10 & 31, mantissa = half & 1023;
  const float sign = half & 0x8000 ? -1.0f : 1.0f;
  // Exponent 0 holds zero and the subnormals, which have no implied leading bit and count in steps
  // of 2^-24.
  if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
  if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
  // OR-ing 1024 restores the implied leading bit; 25 is the exponent bias of 15 plus the 10
  // mantissa bits. For 0x3c00 the exponent is 15 and the mantissa 0, giving 1024 * 2^-10 = 1.
  return sign * std::ldexp(float(mantissa | 1024), int(exponent) - 25);
}

void DecodeMasks(const DdsPixels& p, const uint8_t* in, size_t pixels, uint8_t* out) {
  // ReadDds lets only 8, 16, 24 and 32 bits through, so this is 1 to 4 whole bytes and the pixel
  // fits the 32-bit word built below.
  const size_t pixelBytes = p.bits / 8;
  for (size_t i = 0; i < pixels; ++i, in += pixelBytes, out += 4) {
    uint32_t pixel = 0;
    for (size_t b = 0; b < pixelBytes; ++b) pixel |= uint32_t(in[b]) << (8 * b);
    if (p.luminance()) {
      // Luminance sits in the red mask's slot and is copied to all three colours, giving grey.
      out[0] = out[1] = out[2] = Channel(pixel, p.masks[0], 0);
    } else if (p.alphaOnly()) {
      out[0] = out[1] = out[2] = 0;
    } else {
      // Output is blue, green, red, alpha, while the masks are stored red first, hence the crossed
      // indices.
      out[0] = Channel(pixel, p.masks[2], 0);
      out[1] = Channel(pixel, p.masks[1], 0);
      out[2] = Channel(pixel, p.masks[0], 0);
    }
    // A file that announces alpha but leaves its mask empty comes out opaque through the fallback
    // of 255.
    out[3] = p.alpha() ? Channel(pixel, p.masks[3], 255) : 255;
  }
}

// A16B16G16R16F or A32B32G32R32F: red, green, blue, alpha, each clamped to 0..1.
void DecodeFloats(D3DFORMAT format, const uint8_t* in, size_t pixels, uint8_t* out) {
  const bool half = format == D3DFMT_A16B16G16R16F;
  for (size_t i = 0; i < pixels; ++i, out += 4) {
    float rgba[4];
    // The input pointer moves on per channel here, not in the outer loop: 8 bytes a pixel for half
    // floats, 16 for full ones.
    for (int c = 0; c < 4; ++c, in += half ? 2 : 4) {
      if (half) {
        rgba[c] = HalfToFloat(ReadLe16(in));
      } else {
        const uint32_t word = ReadLe32(in);
        // Copying the bits keeps the float's pattern unchanged; assigning the word would convert
        // its integer value instead.
        std::memcpy(&rgba[c], &word, 4);
      }
    }
    out[0] = UnitToByte(rgba[2]);
    out[1] = UnitToByte(rgba[1]);
    out[2] = UnitToByte(rgba[0]);
    out[3] = UnitToByte(rgba[3]);
  }
}

// The FOURCC as its four letters where they are letters, else as the number it is
// (D3DFMT_A16B16G16R16F is 113).
std::string FourCcName(uint32_t fourCc) {
  std::string letters;
  for (int i = 0; i < 4; ++i) {
    const char c = char(fourCc >> (8 * i));
    // One unprintable byte turns the whole code into a number. For 113 the low byte is the letter
    // q, but the next is 0, so the result is 113 and not a quoted string.
    if (c < 32 || c > 126) return std::to_string(fourCc);
    letters += c;
  }
  return "\"" + letters + "\"";
}

size_t LevelBytes(D3DFORMAT format, const DdsPixels& p, size_t width, size_t height) {
  if (IsDxtFormat(format)) return DxtLevelBytes(format, width, height);
  const size_t pixelBytes = format == D3DFMT_A16B16G16R16F ? 8 : format == D3DFMT_A32B32G32R32F ? 16 : p.bits / 8;
  return width * height * pixelBytes;
}

}  // namespace

// Returns an empty string on success, otherwise the reason. Every check comes before the first
// write to the image, so a refused file leaves it untouched. Levels are appended to those the
// image already holds.
std::string ReadDds(const uint8_t* bytes, size_t size, DecodedImage& image) {
  if (size < kHeaderEnd) return "truncated DDS file (header incomplete)";
  const uint8_t* h = bytes + 4;
  // Offsets from here on count from the end of the signature. The pixel format block at 72 starts
  // with its own size, 32.
  if (ReadLe32(h) != 124 || ReadLe32(h + 72) != 32) return "not a DDS file (bad header size)";
  const uint32_t flags = ReadLe32(h + 4), height = ReadLe32(h + 8), width = ReadLe32(h + 12);
  const uint32_t caps2 = ReadLe32(h + 108);
  const uint8_t* pf = h + 72;
  const DdsPixels p{ReadLe32(pf + 4),
                    ReadLe32(pf + 8),
                    ReadLe32(pf + 12),
                    {ReadLe32(pf + 16), ReadLe32(pf + 20), ReadLe32(pf + 24), ReadLe32(pf + 28)}};
  if (!ImageSidesFit(width, height)) return "DDS picture size is zero or too large";
  // A depth of 1 is accepted even with the depth flag set, since that is still a flat picture.
  if ((caps2 & kVolume) || ((flags & kDepthFlag) && ReadLe32(h + 20) > 1)) return "volume DDS files are not read";
  const bool cube = caps2 & kCubeMap;
  if (cube && (caps2 & kAllFaces) != kAllFaces) return "cube DDS file lacks some of its six faces";
  if (cube && width != height) return "cube DDS file has faces that are not square";

  D3DFORMAT format = D3DFMT_UNKNOWN;
  if (p.flags & kFourCc) {
    // Direct3D gives these formats the same numbers as their FOURCC codes, so they compare
    // directly without a table.
    const D3DFORMAT read[] = {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F};
    for (D3DFORMAT candidate : read)
      if (p.fourCc == uint32_t(candidate)) format = candidate;
    if (format == D3DFMT_UNKNOWN)
      return "DDS pixel format " + FourCcName(p.fourCc) + " is not read (DXT1, DXT3, DXT5, 113 and 116 are)";
  } else {
    if (!(p.flags & (kRgb | kLuminance | kAlphaOnly))) return "DDS pixel format is not RGB, luminance or alpha";
    if (p.bits != 8 && p.bits != 16 && p.bits != 24 && p.bits != 32)
      return "DDS pixel size is not 8, 16, 24 or 32 bits";
    format = FormatOfMasks(p);
  }

  // Counts the levels down to 1x1 along the longer side: 256 gives 9, as 256 >> 8 is 1 and 256 >>
  // 9 is 0.
  uint32_t chain = 1;
  while ((std::max(width, height) >> chain) > 0) ++chain;
  // A count of 0 or 1, or one without its flag, means just the top level.
  const uint32_t levels = (flags & kMipMapCountFlag) && ReadLe32(h + 24) > 1 ? ReadLe32(h + 24) : 1;
  if (levels > chain) return "DDS mip count " + std::to_string(levels) + " is more than its size allows";
  uint64_t faceBytes = 0;
  // Each side halves on its own and stops at 1, so 8x2 goes on to 4x1, 2x1 and 1x1. The loop that
  // decodes must use the same sizes.
  for (uint32_t level = 0; level < levels; ++level)
    faceBytes += LevelBytes(format, p, std::max(1u, width >> level), std::max(1u, height >> level));
  // A cube map must hold all six faces, though the loop below decodes only the levels of the
  // first. The subtraction cannot wrap, because the header size was checked at the top.
  if (faceBytes * (cube ? 6 : 1) > size - kHeaderEnd) return "truncated DDS file (pixel data incomplete)";

  image.width = width;
  image.height = height;
  image.fileFormat = D3DXIFF_DDS;
  image.resourceType = cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
  // DXT1 counts as having alpha without a look at its blocks, since any of them may use the
  // transparent index.
  image.hasAlpha = IsDxtFormat(format) || format == D3DFMT_A16B16G16R16F || format == D3DFMT_A32B32G32R32F || p.alpha();
  image.format = format != D3DFMT_UNKNOWN ? format : image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  const uint8_t* data = bytes + kHeaderEnd;
  for (uint32_t level = 0; level < levels; ++level) {
    const size_t w = std::max(1u, width >> level), hgt = std::max(1u, height >> level);
    std::vector<uint8_t>& bgra = image.levels.emplace_back(w * hgt * 4);
    if (IsDxtFormat(format))
      DecodeDxtLevel(format, data, w, hgt, bgra.data());
    else if (p.flags & kFourCc)
      DecodeFloats(format, data, w * hgt, bgra.data());
    else
      DecodeMasks(p, data, w * hgt, bgra.data());
    // Steps by the same LevelBytes that the size check summed, which keeps every read inside the
    // file.
    data += LevelBytes(format, p, w, hgt);
  }
  return "";
}
