/*
 * Has stb_image convert the picture to three channels whatever the PNG holds, then copies width *
 * height * 3 bytes before freeing its buffer.
 */
#include "still_pixels.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

std::vector<unsigned char> StillPixels(const std::filesystem::path& png) {
  int width = 0, height = 0, channels = 0;
  unsigned char* data = stbi_load(png.c_str(), &width, &height, &channels, 3);
  std::vector<unsigned char> pixels;
  if (data) pixels.assign(data, data + size_t(width) * height * 3);
  stbi_image_free(data);
  return pixels;
}
