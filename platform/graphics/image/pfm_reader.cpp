// Portable float maps: "PF" (red, green, blue) or "Pf" (grey), width, height and a scale
// whose sign gives the byte order (negative: little-endian), then 32-bit floats, bottom
// row first.
#include <cstring>

#include "image_readers.h"

std::string ReadPfm(const uint8_t* bytes, size_t size, DecodedImage& image) {
  const bool colour = bytes[1] == 'F';
  TextHeader header(bytes + 2, bytes + size);
  uint64_t width = 0, height = 0;
  std::string scale;
  // Sides up to 16384 still parse, so a width of 9000 is reported as too large rather than as a
  // corrupt header.
  if (!header.Unsigned(kLargestImageSide * 2ull, width) || !header.Unsigned(kLargestImageSide * 2ull, height) ||
      !header.Token(scale) || !header.EndOfHeader())
    return "corrupt PFM header (width, height and scale expected)";
  if (!ImageSidesFit(width, height)) return "PFM picture size is zero or too large";
  // Only the sign of the scale is used, not its size; Token fails on an empty string, so scale[0]
  // is there.
  const bool littleEndian = scale[0] == '-';
  const size_t channels = colour ? 3 : 1;
  const uint8_t* samples = header.At();
  // Dividing avoids overflow, and width is not 0 by now. A 3 x 2 colour picture needs 72 bytes; 71
  // give 71 / 12 / 3 = 1 whole row, below 2.
  if (size_t(bytes + size - samples) / (channels * 4) / width < height)
    return "truncated PFM file (pixel data incomplete)";
  std::vector<uint8_t>& bgra =
      FirstLevel(image, UINT(width), UINT(height), D3DXIFF_PFM, colour ? D3DFMT_A32B32G32R32F : D3DFMT_R32F);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      // Flips the rows: with height 4, output row 0 reads file row 3.
      const uint8_t* pixel = samples + ((height - 1 - y) * width + x) * channels * 4;
      uint8_t rgb[3];
      for (size_t c = 0; c < channels; ++c) {
        uint8_t word[4];
        // Orders the word lowest byte first, as a little-endian machine holds a float.
        for (int b = 0; b < 4; ++b) word[b] = pixel[c * 4 + (littleEndian ? b : 3 - b)];
        float value;
        std::memcpy(&value, word, 4);
        rgb[c] = UnitToByte(value);
      }
      if (!colour) rgb[1] = rgb[2] = rgb[0];
      uint8_t* out = &bgra[(y * width + x) * 4];
      out[0] = rgb[2];
      out[1] = rgb[1];
      out[2] = rgb[0];
      out[3] = 255;
    }
  return "";
}
