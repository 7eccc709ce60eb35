// dds_writer.cpp — the DDS header and the BGRA rows.
#include "dds_writer.h"

namespace {

// The header size leaves out the four magic bytes, so the pixels start at byte 128.
constexpr uint32_t kHeaderSize = 124, kPixelFormatSize = 32;
constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
constexpr uint32_t kAlphaPixels = 0x1, kRgb = 0x40;
constexpr uint32_t kCapsTexture = 0x1000;

// Low byte first, whatever the machine's own order: 124 becomes 7C 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// The fields are positional: 31 words follow the magic, 31 x 4 = 124 bytes, so adding or dropping
// one shifts everything behind it. Height comes before width.
std::vector<uint8_t> EncodeDds(const Image& image) {
  uint32_t width = static_cast<uint32_t>(image.Width()), height = static_cast<uint32_t>(image.Height());
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  Put32(out, kHeaderSize);
  Put32(out, kCaps | kHeight | kWidth | kPitch | kPixelFormat);
  Put32(out, height);
  Put32(out, width);
  Put32(out, width * 4);  // pitch of one row
  Put32(out, 0);          // depth
  Put32(out, 0);          // mip levels
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, kPixelFormatSize);
  Put32(out, kRgb | kAlphaPixels);
  Put32(out, 0);  // no FourCC
  Put32(out, 32);
  Put32(out, 0x00FF0000);
  Put32(out, 0x0000FF00);
  Put32(out, 0x000000FF);
  Put32(out, 0xFF000000);
  Put32(out, kCapsTexture);
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // caps 2 to 4 and the reserved word
  std::vector<uint8_t> rgba = image.ToRgba8();
  // Red and blue change places because a little-endian A8R8G8B8 word has blue in its lowest byte.
  // Alpha stays straight, as ToRgba8 delivers it.
  for (size_t i = 0; i < rgba.size(); i += 4) out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
  return out;
}
