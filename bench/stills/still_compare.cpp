// still_compare: how far one still is from another, for judging a change that should not
// show (or should show only a little).
//
//   still_compare BEFORE.png AFTER.png [PAIR.png]
//
// prints one line, "max 2 psnr 48.31 over2 17": the largest difference of one channel
// (0..255), the peak signal-to-noise ratio over the three colour channels in dB ("inf"
// when the pictures are identical) and how many pixels differ by more than 2 in some
// channel. PAIR.png, when named, gets the two side by side, before on the left, with the
// differences amplified eight times below them. Exit status 2 when a file cannot be read
// or the sizes differ.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool Read(const char* path, Picture& picture) {
  int channels = 0;
  unsigned char* pixels = stbi_load(path, &picture.width, &picture.height, &channels, 3);
  if (!pixels) {
    std::fprintf(stderr, "still_compare: %s: %s\n", path, stbi_failure_reason());
    return false;
  }
  picture.rgb.assign(pixels, pixels + size_t(picture.width) * picture.height * 3);
  stbi_image_free(pixels);
  return true;
}

// Before | after on top, the amplified difference centred below.
bool WritePair(const char* path, const Picture& before, const Picture& after) {
  const int w = before.width, h = before.height, outWidth = 2 * w, outHeight = 2 * h;
  std::vector<unsigned char> out(size_t(outWidth) * outHeight * 3, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t from = (size_t(y) * w + x) * 3 + c;
        out[(size_t(y) * outWidth + x) * 3 + c] = before.rgb[from];
        out[(size_t(y) * outWidth + w + x) * 3 + c] = after.rgb[from];
        const int difference = std::abs(int(before.rgb[from]) - int(after.rgb[from]));
        out[(size_t(h + y) * outWidth + w / 2 + x) * 3 + c] = (unsigned char)std::min(255, difference * 8);
      }
  return stbi_write_png(path, outWidth, outHeight, 3, out.data(), outWidth * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: still_compare BEFORE.png AFTER.png [PAIR.png]\n");
    return 2;
  }
  Picture before, after;
  if (!Read(argv[1], before) || !Read(argv[2], after)) return 2;
  if (before.width != after.width || before.height != after.height) {
    std::fprintf(stderr, "still_compare: %s and %s differ in size\n", argv[1], argv[2]);
    return 2;
  }
  int largest = 0;
  long over = 0;
  double squares = 0;
  for (size_t i = 0; i < before.rgb.size(); i += 3) {
    int pixelLargest = 0;
    for (int c = 0; c < 3; ++c) {
      const int difference = std::abs(int(before.rgb[i + c]) - int(after.rgb[i + c]));
      pixelLargest = std::max(pixelLargest, difference);
      squares += double(difference) * difference;
    }
    largest = std::max(largest, pixelLargest);
    if (pixelLargest > 2) ++over;
  }
  const double meanSquare = squares / double(before.rgb.size());
  if (meanSquare == 0)
    std::printf("max 0 psnr inf over2 0\n");
  else
    std::printf("max %d psnr %.2f over2 %ld\n", largest, 10 * std::log10(255.0 * 255.0 / meanSquare), over);
  if (argc == 4 && !WritePair(argv[3], before, after)) {
    std::fprintf(stderr, "still_compare: %s: cannot be written\n", argv[3]);
    return 2;
  }
  return 0;
}
