/*
 * Answers which Direct3D texture formats are kept, which GL sample type the float ones use, and
 * converts rows of uncompressed integer texels to RGBA8. The functions share no state and can be
 * called in any order. A format being accepted does not mean RowToRgba8 decodes it: the DXT and
 * float formats reach its default case and come out as opaque black.
 */
#include "texel_formats.h"

#include <cstring>

namespace {

// `bits` bits of `value` from `shift` up, widened to 8 by repeating its top bits.
uint8_t Widen(uint32_t value, int shift, int bits) {
  const uint32_t field = value >> shift & ((1u << bits) - 1);
  uint32_t widened = field << (8 - bits);
  // Repeating the top bits maps full scale to 255: five bits 10110 give 176, then 176 >> 5 adds 5,
  // making 181, while 11111 gives 248 + 7.
  for (int filled = bits; filled < 8; filled += bits) widened |= field << (8 - bits) >> filled;
  return uint8_t(widened);
}

}  // namespace

bool KeepsTextureFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_A8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_A32B32G32R32F:
      return true;
    default:
      return false;
  }
}

GLenum FloatSampleType(D3DFORMAT format) {
  return format == D3DFMT_A16B16G16R16F ? GL_HALF_FLOAT : format == D3DFMT_A32B32G32R32F ? GL_FLOAT : 0;
}

void RowToRgba8(D3DFORMAT format, const uint8_t* row, size_t count, uint8_t* rgba) {
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    // These defaults serve the formats that lack a channel: L8 and R5G6B5 stay opaque, and A8
    // stays black.
    uint8_t r = 0, g = 0, b = 0, a = 255;
    switch (format) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        b = row[i * 4], g = row[i * 4 + 1], r = row[i * 4 + 2];
        if (format == D3DFMT_A8R8G8B8) a = row[i * 4 + 3];  // X8 formats read alpha 1, whatever the byte holds
        break;
      case D3DFMT_R5G6B5:
      case D3DFMT_X1R5G5B5:
      case D3DFMT_A1R5G5B5:
      case D3DFMT_A4R4G4B4: {
        // Assembled byte by byte, low byte first, so neither the row's alignment nor the host's
        // byte order matters.
        const uint32_t texel = uint32_t(row[i * 2]) | uint32_t(row[i * 2 + 1]) << 8;
        if (format == D3DFMT_R5G6B5) {
          r = Widen(texel, 11, 5), g = Widen(texel, 5, 6), b = Widen(texel, 0, 5);
        } else if (format == D3DFMT_A4R4G4B4) {
          a = Widen(texel, 12, 4), r = Widen(texel, 8, 4), g = Widen(texel, 4, 4), b = Widen(texel, 0, 4);
        } else {
          r = Widen(texel, 10, 5), g = Widen(texel, 5, 5), b = Widen(texel, 0, 5);
          if (format == D3DFMT_A1R5G5B5) a = texel & 0x8000 ? 255 : 0;
        }
        break;
      }
      case D3DFMT_L8:
        r = g = b = row[i];
        break;
      case D3DFMT_A8L8:
        r = g = b = row[i * 2], a = row[i * 2 + 1];
        break;
      case D3DFMT_A8:
        a = row[i];
        break;
      default:
        break;
    }
    rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = a;
  }
}
