/*
 * Converts a level in one of two ways: DXT formats gather 4 x 4 pixels at a time for the block
 * encoder, the others go pixel by pixel through a switch on the format. The 16-bit integer formats
 * share one packed value stored at the end, while the rest write their bytes and return. A format
 * the switch does not list leaves the output untouched.
 */
#include "texel_encode.h"

#include <platform/texture_layout.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/dxt_blocks.h"

namespace {

// Adding 127 before the division rounds to the nearest step: 128 in 5 bits is (3968 + 127) / 255 =
// 16, and 255 gives the full 31.
uint32_t Narrow(uint8_t value, int bits) {
  return (uint32_t(value) * ((1u << bits) - 1) + 127) / 255;
}

// A value of 0..1 as a half: 10 bits of mantissa, rounded.
uint16_t Half(float value) {
  // Written as a negation so that NaN gives zero too.
  if (!(value > 0)) return 0;
  int exponent = 0;
  float mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent, mantissa in [0.5, 1)
  if (exponent < -13) return uint16_t(std::lround(value * 16777216.0f));  // below the normal halves
  uint32_t bits = uint32_t(std::lround(mantissa * 2048.0f));              // 11 bits with the leading 1
  // Rounding can carry the mantissa up to 1.0, which is 0.5 at the next exponent.
  if (bits == 2048) bits = 1024, ++exponent;
  // For 1.0, frexp gives 0.5 and exponent 1, so this is 15 << 10 = 0x3c00.
  return uint16_t(uint32_t(exponent + 14) << 10 | (bits & 1023));
}

void EncodePixel(D3DFORMAT format, const uint8_t* p, uint8_t* out) {
  const uint8_t b = p[0], g = p[1], r = p[2], a = p[3];
  uint32_t packed = 0;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      std::memcpy(out, p, 4);
      return;
    case D3DFMT_L8:
    case D3DFMT_A8L8:
      out[0] = uint8_t(std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b));
      if (format == D3DFMT_A8L8) out[1] = a;
      return;
    case D3DFMT_A8:
      out[0] = a;
      return;
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_A32B32G32R32F:
      for (int c = 0; c < 4; ++c) {
        const float value = p[c == 3 ? 3 : 2 - c] / 255.0f;  // R, G, B, A
        if (format == D3DFMT_A16B16G16R16F) {
          const uint16_t half = Half(value);
          std::memcpy(out + c * 2, &half, 2);
        } else {
          std::memcpy(out + c * 4, &value, 4);
        }
      }
      return;
    case D3DFMT_R5G6B5:
      packed = Narrow(r, 5) << 11 | Narrow(g, 6) << 5 | Narrow(b, 5);
      break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      packed =
          (format == D3DFMT_X1R5G5B5 || a >= 128 ? 0x8000 : 0) | Narrow(r, 5) << 10 | Narrow(g, 5) << 5 | Narrow(b, 5);
      break;
    case D3DFMT_A4R4G4B4:
      packed = Narrow(a, 4) << 12 | Narrow(r, 4) << 8 | Narrow(g, 4) << 4 | Narrow(b, 4);
      break;
    default:
      return;
  }
  out[0] = uint8_t(packed), out[1] = uint8_t(packed >> 8);
}

}  // namespace

void EncodeLevel(D3DFORMAT format, const uint8_t* bgra, UINT width, UINT height, uint8_t* bits, size_t pitch) {
  if (IsDxtFormat(format)) {
    const size_t blockBytes = DxtBlockBytes(format);
    // Here `pitch` spans a row of blocks, not of pixels.
    for (UINT blockY = 0; blockY < height; blockY += 4)
      for (UINT blockX = 0; blockX < width; blockX += 4) {
        uint8_t pixels[16 * 4];
        // Clamping fills blocks past the edge: in a level 6 wide, the second block reads columns
        // 4, 5, 5, 5.
        for (UINT y = 0; y < 4; ++y)
          for (UINT x = 0; x < 4; ++x)
            std::memcpy(pixels + (y * 4 + x) * 4,
                        bgra + (size_t(std::min(blockY + y, height - 1)) * width + std::min(blockX + x, width - 1)) * 4,
                        4);
        EncodeDxtBlock(format, pixels, bits + blockY / 4 * pitch + blockX / 4 * blockBytes);
      }
    return;
  }
  const size_t bytes = LayoutOf(format).blockBytes;
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x)
      EncodePixel(format, bgra + (size_t(y) * width + x) * 4, bits + y * pitch + x * bytes);
}
