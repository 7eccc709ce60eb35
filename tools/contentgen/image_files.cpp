// image_files.cpp — PNG, JPEG and BMP through stb_image_write.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "image_files.h"

#include <stb/stb_image_write.h>

#include "dds_writer.h"

namespace {

// Turns a painted image into file bytes held in memory. The name's ending picks the encoder: the
// .dds one takes the image itself, the others work on the rows from ToRgba8, cut to three channels
// where alpha is dropped. stb_image_write hands over its output in pieces, and the callback
// appends each piece to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The match is case-sensitive, so a name ending in ".PNG" picks no encoder.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<uint8_t> DropAlpha(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

}  // namespace

std::vector<uint8_t> EncodePicture(const Image& image, std::string_view fileName) {
  if (EndsWith(fileName, ".dds")) return EncodeDds(image);
  std::vector<uint8_t> rgba = image.ToRgba8(), out;
  int w = image.Width(), h = image.Height();
  if (EndsWith(fileName, ".png")) {
    stbi_write_png_compression_level = 6;
    stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4);
  } else if (EndsWith(fileName, ".jpg")) {
    std::vector<uint8_t> rgb = DropAlpha(rgba);
    stbi_write_jpg_to_func(AppendBytes, &out, w, h, 3, rgb.data(), 92);
  } else if (EndsWith(fileName, ".bmp")) {
    std::vector<uint8_t> rgb = DropAlpha(rgba);
    stbi_write_bmp_to_func(AppendBytes, &out, w, h, 3, rgb.data());
  }
  return out;
}
