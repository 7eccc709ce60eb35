// Radiance RGBE pictures: a "#?RADIANCE" text header ending in an empty line, the
// resolution line "-Y height +X width", then one scan line after another, each flat
// (red, green, blue, shared exponent) or run-length coded one channel at a time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "image_readers.h"

namespace {

// One line of the header, without its newline; false at the end of the file.
bool NextLine(const uint8_t*& at, const uint8_t* end, std::string& line) {
  const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(at, '\n', size_t(end - at)));
  if (!newline || newline - at > 256) return false;
  line.assign(reinterpret_cast<const char*>(at), size_t(newline - at));
  at = newline + 1;
  return true;
}

// A run-length coded scan line: four channels in turn, each of `width` bytes in runs
// (count above 128: the next byte count - 128 times) and literals (count bytes).
bool ReadRunLengthLine(const uint8_t*& at, const uint8_t* end, size_t width, uint8_t* rgbe) {
  for (size_t channel = 0; channel < 4; ++channel) {
    for (size_t x = 0; x < width;) {
      if (at >= end) return false;
      size_t count = *at++;
      bool run = count > 128;
      if (run) count -= 128;
      if (count == 0 || count > width - x || size_t(end - at) < (run ? 1 : count)) return false;
      for (size_t i = 0; i < count; ++i, ++x) rgbe[x * 4 + channel] = run ? at[0] : at[i];
      at += run ? 1 : count;
    }
  }
  return true;
}

}  // namespace

std::string ReadHdr(const uint8_t* bytes, size_t size, DecodedImage& image) {
  const uint8_t *at = bytes, *end = bytes + size;
  std::string line;
  if (!NextLine(at, end, line) || (line != "#?RADIANCE" && line != "#?RGBE")) return "not a Radiance HDR file";
  while (true) {
    if (!NextLine(at, end, line)) return "truncated HDR file (header incomplete)";
    if (line.empty()) break;
    if (line.rfind("FORMAT=", 0) == 0 && line != "FORMAT=32-bit_rle_rgbe")
      return "HDR pixel format is not 32-bit_rle_rgbe";
  }
  unsigned width = 0, height = 0;
  char tail = 0;
  if (!NextLine(at, end, line) || std::sscanf(line.c_str(), "-Y %u +X %u%c", &height, &width, &tail) != 2)
    return "HDR resolution line is not \"-Y height +X width\"";
  if (!ImageSidesFit(width, height)) return "HDR picture size is zero or too large";
  // A scan line takes at least 4 bytes a pixel flat, or 4 channels of 2 bytes a run each.
  if (size_t(end - at) / std::min<size_t>(size_t(width) * 4, 4 + 8 * ((width + 126) / 127)) < height)
    return "truncated HDR file (pixel data incomplete)";
  std::vector<uint8_t>& bgra = FirstLevel(image, width, height, D3DXIFF_HDR, D3DFMT_A32B32G32R32F);
  std::vector<uint8_t> rgbe(size_t(width) * 4);
  for (size_t y = 0; y < height; ++y) {
    const bool runLength = width >= 8 && width < 32768 && end - at >= 4 && at[0] == 2 && at[1] == 2 &&
                           (size_t(at[2]) << 8 | at[3]) == width;
    if (runLength) {
      at += 4;
      if (!ReadRunLengthLine(at, end, width, rgbe.data())) return "truncated or corrupt HDR scan line";
    } else {
      if (size_t(end - at) < rgbe.size()) return "truncated HDR file (pixel data incomplete)";
      std::memcpy(rgbe.data(), at, rgbe.size());
      at += rgbe.size();
    }
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* in = &rgbe[x * 4];
      uint8_t* out = &bgra[(y * width + x) * 4];
      const float scale = in[3] ? std::ldexp(1.0f, int(in[3]) - 136) : 0.0f;
      out[0] = UnitToByte(in[2] * scale);
      out[1] = UnitToByte(in[1] * scale);
      out[2] = UnitToByte(in[0] * scale);
      out[3] = 255;
    }
  }
  return "";
}
