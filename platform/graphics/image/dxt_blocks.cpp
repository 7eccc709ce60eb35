/*
 * Converts between 4x4 DXT1, DXT3 and DXT5 blocks and pixels of four bytes in B, G, R, A order.
 * Decoding a level unpacks each block into a 64-byte scratch square and copies out the part that
 * lies inside the picture. Encoding picks end points, then runs the decoders on trial blocks to
 * learn the exact values each index will give, so a change to a decoder's rounding also changes
 * what the encoder chooses. In 16-byte blocks the alpha half comes first and the colour half
 * second. No state is kept between calls.
 */
#include "dxt_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A 5-6-5 colour widened to 8 bits a channel, B, G, R, A.
void Widen565(uint32_t colour, uint8_t* bgra) {
  const uint32_t r = colour >> 11 & 31, g = colour >> 5 & 63, b = colour & 31;
  // Repeating the top bits in the empty low ones maps 0 to 0 and 31 to 255 exactly; 16 becomes 128
  // | 4 = 132.
  bgra[0] = uint8_t(b << 3 | b >> 2);
  bgra[1] = uint8_t(g << 2 | g >> 4);
  bgra[2] = uint8_t(r << 3 | r >> 2);
  bgra[3] = 255;
}

// The colour half of a block (8 bytes): two 5-6-5 end points and 2-bit indices. DXT1 with
// the first end point not above the second has three colours and transparent black;
// DXT3 and DXT5 always have four.
void DecodeColours(const uint8_t* block, bool threeColourMode, uint8_t* pixels) {
  const uint32_t c0 = uint32_t(block[0]) | uint32_t(block[1]) << 8, c1 = uint32_t(block[2]) | uint32_t(block[3]) << 8;
  uint8_t palette[4][4];
  Widen565(c0, palette[0]);
  Widen565(c1, palette[1]);
  // The mode depends on the packed 16-bit values, not the widened colours, so the order in which
  // an encoder stores the end points selects it.
  const bool three = threeColourMode && c0 <= c1;
  for (int c = 0; c < 3; ++c) {
    if (three) {
      palette[2][c] = uint8_t((palette[0][c] + palette[1][c] + 1) / 2);
      palette[3][c] = 0;
    } else {
      // Thirds between the end points, rounded to nearest: 255 and 0 give 170 and 85.
      palette[2][c] = uint8_t((2 * palette[0][c] + palette[1][c] + 1) / 3);
      palette[3][c] = uint8_t((palette[0][c] + 2 * palette[1][c] + 1) / 3);
    }
  }
  palette[2][3] = 255;
  palette[3][3] = three ? 0 : 255;
  const uint32_t indices =
      uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
  // Pixel 0 is the top left and takes the lowest two bits. All four bytes are written, alpha
  // included, so a separate alpha decoder has to run after this one.
  for (int i = 0; i < 16; ++i) std::memcpy(pixels + i * 4, palette[indices >> (2 * i) & 3], 4);
}

// DXT3's alpha: 4 bits a pixel, row after row, low nibble first.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t* pixels) {
  for (int i = 0; i < 16; ++i) {
    const uint32_t nibble = block[i / 2] >> (4 * (i % 2)) & 15;
    // 17 is 255 / 15, so nibble 15 becomes 255 and nibble 8 becomes 136.
    pixels[i * 4 + 3] = uint8_t(nibble * 17);
  }
}

// DXT5's alpha: two 8-bit end points and 3-bit indices; eight interpolated values when the
// first is above the second, else six with 0 and 255.
void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t* pixels) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint32_t values[8] = {a0, a1};
  // Fills values[2] onward, weighting towards a1 as i grows. End points 255 and 0 give (6 * 255 +
  // 3) / 7 = 219 for index 2; in the other mode, 0 and 255 give (255 + 2) / 5 = 51. That mode
  // stops at index 5, leaving 6 and 7 for the fixed values.
  for (uint32_t i = 1; i < 7; ++i) {
    if (a0 > a1)
      values[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    else if (i < 5)
      values[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
  }
  if (a0 <= a1) values[6] = 0, values[7] = 255;
  // The 16 indices fill 48 bits and some straddle bytes (pixel 2 uses bits 6 to 8), so they are
  // gathered into one word first.
  uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) indices |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) pixels[i * 4 + 3] = uint8_t(values[indices >> (3 * i) & 7]);
}

uint32_t Narrow565(const uint8_t* bgra) {
  // Drops the low bits without rounding, which exactly undoes Widen565: 132 >> 3 is 16 again.
  return uint32_t(bgra[2] >> 3) << 11 | uint32_t(bgra[1] >> 2) << 5 | uint32_t(bgra[0] >> 3);
}

int Distance(const uint8_t* a, const uint8_t* b) {
  int sum = 0;
  // Squared difference over blue, green and red; alpha plays no part. The largest sum, 3 * 255 *
  // 255, fits an int easily.
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
  return sum;
}

// Takes the smallest and largest value of each channel as end points, then gives each pixel the
// nearest palette entry.
void EncodeColours(const uint8_t* bgra, bool threeColourMode, uint8_t* block) {
  uint8_t low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 255};
  bool transparent = false;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* pixel = bgra + i * 4;
    // A see-through pixel's colour is never shown, so it must not stretch the range. If all 16 are
    // skipped, low stays white and high black, which is already the order that three-colour mode
    // needs.
    if (threeColourMode && pixel[3] < 128) {
      transparent = true;
      continue;
    }
    for (int c = 0; c < 3; ++c) low[c] = std::min(low[c], pixel[c]), high[c] = std::max(high[c], pixel[c]);
  }
  uint32_t c0 = Narrow565(high), c1 = Narrow565(low);
  // Four colours need c0 above c1, three c0 not above it.
  if (transparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  block[0] = uint8_t(c0), block[1] = uint8_t(c0 >> 8), block[2] = uint8_t(c1), block[3] = uint8_t(c1 >> 8);
  uint8_t palette[16 * 4];
  block[4] = block[5] = block[6] = block[7] = 0;
  DecodeColours(block, threeColourMode, palette);  // indices 0: every pixel is colour 0
  uint8_t colours[4][4];
  std::memcpy(colours[0], palette, 4);
  for (uint32_t index = 1; index < 4; ++index) {
    uint32_t indices = 0;
    // Repeats one index over all 16 pixels, such as 0x55555555 for index 1, so that the first
    // decoded pixel shows that palette entry. These trial indices are overwritten at the end.
    for (int i = 0; i < 16; ++i) indices |= index << (2 * i);
    for (int b = 0; b < 4; ++b) block[4 + b] = uint8_t(indices >> (8 * b));
    DecodeColours(block, threeColourMode, palette);
    std::memcpy(colours[index], palette, 4);
  }
  // Equal end points in DXT1 read as three colours: the one colour is all there is.
  const uint32_t usable = transparent ? 3 : threeColourMode && c0 == c1 ? 1 : 4;
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* pixel = bgra + i * 4;
    uint32_t best = 0;
    if (transparent && pixel[3] < 128) {
      // Index 3 is transparent black in three-colour mode. The threshold must match the one in the
      // first loop, or a pixel left out of the range could be coded as opaque.
      best = 3;
    } else {
      for (uint32_t index = 1; index < usable; ++index)
        if (Distance(pixel, colours[index]) < Distance(pixel, colours[best])) best = index;
    }
    indices |= best << (2 * i);
  }
  for (int b = 0; b < 4; ++b) block[4 + b] = uint8_t(indices >> (8 * b));
}

void EncodeInterpolatedAlpha(const uint8_t* bgra, uint8_t* block) {
  uint8_t low = 255, high = 0;
  for (int i = 0; i < 16; ++i) low = std::min(low, bgra[i * 4 + 3]), high = std::max(high, bgra[i * 4 + 3]);
  // Storing the larger alpha first selects the eight-value mode. If all alphas are equal the
  // six-value mode applies, but index 0 still holds that alpha exactly.
  block[0] = high, block[1] = low;
  for (int b = 2; b < 8; ++b) block[b] = 0;
  uint8_t values[16 * 4];
  uint32_t alphas[8];
  for (uint32_t index = 0; index < 8; ++index) {
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i) indices |= uint64_t(index) << (3 * i);
    for (int b = 0; b < 6; ++b) block[2 + b] = uint8_t(indices >> (8 * b));
    DecodeInterpolatedAlpha(block, values);
    // Byte 3 is the first pixel's alpha; the decoder writes only the alpha bytes of this buffer,
    // so the others hold nothing usable.
    alphas[index] = values[3];
  }
  uint64_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    const int alpha = bgra[i * 4 + 3];
    uint32_t best = 0;
    // The strict comparison lets the lowest index win a tie.
    for (uint32_t index = 1; index < 8; ++index)
      if (std::abs(alpha - int(alphas[index])) < std::abs(alpha - int(alphas[best]))) best = index;
    indices |= uint64_t(best) << (3 * i);
  }
  for (int b = 0; b < 6; ++b) block[2 + b] = uint8_t(indices >> (8 * b));
}

}  // namespace

// Reads 16 pixels (64 bytes) and writes DxtBlockBytes(format) bytes. Any format other than DXT1
// and DXT5 is packed as DXT3.
void EncodeDxtBlock(D3DFORMAT format, const uint8_t* bgra, uint8_t* block) {
  if (format == D3DFMT_DXT1) return EncodeColours(bgra, true, block);
  EncodeColours(bgra, false, block + 8);
  if (format == D3DFMT_DXT5) return EncodeInterpolatedAlpha(bgra, block);
  // Keeps the top four bits of each alpha, the even pixel in the low nibble: 200 becomes 12, which
  // decodes to 204.
  for (int i = 0; i < 16; i += 2) block[i / 2] = uint8_t(bgra[i * 4 + 3] >> 4 | (bgra[i * 4 + 7] >> 4) << 4);
}

bool IsDxtFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

size_t DxtBlockBytes(D3DFORMAT format) {
  return format == D3DFMT_DXT1 ? 8 : 16;
}

size_t DxtLevelBytes(D3DFORMAT format, size_t width, size_t height) {
  // Partial blocks count as whole ones and a zero side as one block, so a 5x5 DXT1 level takes 2 *
  // 2 * 8 = 32 bytes.
  const size_t across = width ? (width + 3) / 4 : 1, down = height ? (height + 3) / 4 : 1;
  return across * down * DxtBlockBytes(format);
}

void DecodeDxtLevel(D3DFORMAT format, const uint8_t* blocks, size_t width, size_t height, uint8_t* bgra) {
  const size_t blockBytes = DxtBlockBytes(format);
  for (size_t blockY = 0; blockY < height; blockY += 4)
    for (size_t blockX = 0; blockX < width; blockX += 4, blocks += blockBytes) {
      uint8_t pixels[16 * 4];
      if (format == D3DFMT_DXT1) {
        DecodeColours(blocks, true, pixels);
      } else {
        DecodeColours(blocks + 8, false, pixels);
        if (format == D3DFMT_DXT3)
          DecodeExplicitAlpha(blocks, pixels);
        else
          DecodeInterpolatedAlpha(blocks, pixels);
      }
      // Small levels and odd edges still store full blocks, so the surplus is dropped here. At
      // width 5 the second block supplies only its first column.
      for (size_t y = 0; y < 4 && blockY + y < height; ++y)
        for (size_t x = 0; x < 4 && blockX + x < width; ++x)
          std::memcpy(bgra + ((blockY + y) * width + blockX + x) * 4, pixels + (y * 4 + x) * 4, 4);
    }
}
