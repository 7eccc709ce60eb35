// Binary PGM (P5, grey) and PPM (P6, red, green, blue), 8 or 16 bits a sample (16-bit
// samples big-endian), scaled from the file's largest value to 0..255.
#include <algorithm>

#include "image_readers.h"

std::string ReadPnm(const uint8_t* bytes, size_t size, DecodedImage& image) {
  const bool colour = bytes[1] == '6';
  TextHeader header(bytes + 2, bytes + size);
  uint64_t width = 0, height = 0, largest = 0;
  if (!header.Unsigned(kLargestImageSide * 2ull, width) || !header.Unsigned(kLargestImageSide * 2ull, height) ||
      !header.Unsigned(65535, largest) || !header.EndOfHeader())
    return "corrupt PPM/PGM header (width, height and largest value expected)";
  if (!ImageSidesFit(width, height)) return "PPM/PGM picture size is zero or too large";
  if (largest == 0) return "corrupt PPM/PGM header (largest value is 0)";
  // A largest value of 255 still takes one byte a sample; 256 takes two.
  const size_t channels = colour ? 3 : 1, sampleBytes = largest > 255 ? 2 : 1;
  const size_t pixelBytes = channels * sampleBytes;
  const uint8_t* samples = header.At();
  // Counts whole pixels, then whole rows: a 2 x 2 P6 picture with 8-bit samples needs 12 bytes,
  // and 11 give 11 / 3 / 2 = 1 row, below 2.
  if (size_t(bytes + size - samples) / pixelBytes / width < height)
    return "truncated PPM/PGM file (pixel data incomplete)";
  std::vector<uint8_t>& bgra =
      FirstLevel(image, UINT(width), UINT(height), D3DXIFF_PPM, colour ? D3DFMT_X8R8G8B8 : D3DFMT_L8);
  // The rows are already top first, so one index serves both file and output.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    uint8_t rgb[3];
    for (size_t c = 0; c < channels; ++c) {
      const uint8_t* sample = samples + i * pixelBytes + c * sampleBytes;
      uint32_t value = sampleBytes == 2 ? uint32_t(sample[0]) << 8 | sample[1] : sample[0];
      // A sample above the declared largest is held to it, or the result could exceed a byte. With
      // a largest of 100, 50 gives 12750 / 100 = 127, rounded down, and 120 gives 255.
      rgb[c] = uint8_t(std::min<uint64_t>(value, largest) * 255 / largest);
    }
    if (!colour) rgb[1] = rgb[2] = rgb[0];
    bgra[i * 4 + 0] = rgb[2];
    bgra[i * 4 + 1] = rgb[1];
    bgra[i * 4 + 2] = rgb[0];
    bgra[i * 4 + 3] = 255;
  }
  return "";
}
