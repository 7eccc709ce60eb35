// flash_analyser: a video's frames judged by the three-flash rule, one row per second.
//
//   ffmpeg -v error -i VIDEO -map 0:v -f rawvideo -pix_fmt rgb24 - |
//     flash_analyser WIDTH HEIGHT FPS [FIRST_SECOND] > SECONDS.tsv
//
// Reads WIDTH x HEIGHT frames of R, G, B bytes from stdin, FPS a second, the first at
// FIRST_SECOND (0 unless given). Writes a row for each second: its general and red
// flashes a second (the most that a quarter of the screen reaches in a one-second window
// ending in it), the largest share of the screen over the limit, and "fails" or "passes".
// One line on stderr sums it up. Exit status: 0 when every second passes, 1 when one
// fails, 2 for a bad argument or a stream that ends within a frame or holds none.
//
// It is C++ so that it and -calm's limiter count flashes with the same code
// (platform/graphics/calm/flash_rule.h), and so that the whole show's 16,260 frames are
// judged in seconds; ffmpeg decodes the video, so any format it reads will do.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash_analysis.h"

namespace {

bool ReadNumber(const char* text, double low, double high, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  double width = 0, height = 0, fps = 0, first = 0;
  if ((argc != 4 && argc != 5) || !ReadNumber(argv[1], 1, 16384, width) || !ReadNumber(argv[2], 1, 16384, height) ||
      !ReadNumber(argv[3], 1, 1000, fps) || (argc == 5 && !ReadNumber(argv[4], 0, 1e6, first))) {
    std::fprintf(stderr, "usage: flash_analyser WIDTH HEIGHT FPS [FIRST_SECOND] < R,G,B frames\n");
    return 2;
  }
  FlashAnalysis analysis(int(width), int(height), fps, first);
  std::vector<uint8_t> frame(size_t(width) * size_t(height) * 3);
  std::vector<FlashReading> readings;
  size_t got = 0;
  while ((got = std::fread(frame.data(), 1, frame.size(), stdin)) == frame.size())
    readings.push_back(analysis.AddFrame(frame.data()));
  if (got != 0 || readings.empty()) {
    std::fprintf(stderr, "flash_analyser: stdin: %s\n",
                 got ? "ends within a frame (is the size right?)" : "holds no frame");
    return 2;
  }

  std::printf("second\tgeneral\tred\tgeneral_over\tred_over\tverdict\n");
  int failing = 0;
  double worstGeneral = 0, worstRed = 0;
  for (const SecondRow& row : SecondsOf(readings)) {
    const double general = row.worst.generalChanges / 2.0, red = row.worst.redChanges / 2.0;
    std::printf("%d\t%.1f\t%.1f\t%.3f\t%.3f\t%s\n", row.second, general, red, row.worst.generalOver, row.worst.redOver,
                row.Fails() ? "fails" : "passes");
    failing += row.Fails();
    worstGeneral = std::max(worstGeneral, general);
    worstRed = std::max(worstRed, red);
  }
  std::fprintf(stderr,
               "flash_analyser: %zu frames, %d seconds over the limit; at most %.1f general and %.1f red flashes a "
               "second over a quarter of the screen\n",
               readings.size(), failing, worstGeneral, worstRed);
  return failing ? 1 : 0;
}
