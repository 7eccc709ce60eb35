// Feeds arbitrary bytes to the picture decoders (JPEG, PNG, BMP through stb_image, and our
// DDS reader): none may crash, read past its input or hang, and a picture they accept
// has exactly width × height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "d3dx/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage image;
  if (DecodeImage(data, size, image).empty() && image.bgra.size() != size_t(image.width) * image.height * 4) abort();
  return 0;
}
