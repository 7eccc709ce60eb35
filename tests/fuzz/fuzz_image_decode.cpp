// Feeds arbitrary bytes to the picture decoders (JPEG, PNG, BMP and TGA through stb_image;
// our DDS, DIB, RLE BMP, PPM/PGM, HDR and PFM readers): none may crash, read past its input
// or hang, and a picture they accept has every level it claims, each of its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  if (!DecodeImage(data, size, image).empty()) return 0;
  if (image.levels.empty()) abort();
  for (size_t level = 0; level < image.levels.size(); ++level) {
    const size_t width = std::max<size_t>(1, image.width >> level), height = std::max<size_t>(1, image.height >> level);
    if (image.levels[level].size() != width * height * 4) abort();
  }
  return 0;
}
