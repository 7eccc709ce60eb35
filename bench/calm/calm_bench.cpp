// calm_bench: what -calm's limiter costs a frame on the GL device at 1024 x 768: each call
// of CalmBackBuffer timed from one glFinish to the next, on two devices side by side whose
// frames alternate, so both see the same load:
//   - a still picture: no cell is ever held, so the limiter copies the frame, reduces it to
//     its cells, reads them back and decides, and draws nothing;
//   - a full-screen black and white strobe at 10 Hz: after its first second every cell is
//     held in every frame, so the mixed picture is drawn twice as well.
//
//   LP_NUM_THREADS=N build/calm_bench [FRAMES]
//
// Prints one Markdown table row (the medians and 95th percentiles of FRAMES timed frames
// of each, 240 unless given, after a second of frames untimed). Run it from anywhere.
#include <epoxy/gl.h>
#include <platform/device_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gl_test_context.h"

namespace {

constexpr unsigned kWidth = 1024, kHeight = 768;
constexpr int kFps = 60;

// 16 x 12 blocks of fixed, different colours.
void DrawStill(IDirect3DDevice9* device) {
  uint32_t seed = 12345;
  for (LONG y = 0; y < LONG(kHeight); y += kHeight / 12)
    for (LONG x = 0; x < LONG(kWidth); x += kWidth / 16) {
      seed = seed * 1664525u + 1013904223u;
      const D3DRECT block = {x, y, x + LONG(kWidth / 16), y + LONG(kHeight / 12)};
      device->Clear(1, &block, D3DCLEAR_TARGET, seed >> 8, 1.0f, 0);
    }
}

void DrawStrobe(IDirect3DDevice9* device, int frame) {
  const bool white = (frame * 20 / kFps) % 2 == 1;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, white ? 0xffffffff : 0xff000000, 1.0f, 0);
}

// CalmBackBuffer's time in milliseconds, the drawing before it finished first.
double TimeCalm(IDirect3DDevice9* device) {
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  CalmBackBuffer(device, 1.0 / kFps);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 240;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: calm_bench [FRAMES]\n");
    return 2;
  }
  GlTestContext stillContext(kWidth, kHeight, GlErrorCheck::kOff);
  GlTestContext strobeContext(kWidth, kHeight, GlErrorCheck::kOff);
  if (!stillContext.Device() || !strobeContext.Device()) {
    std::fprintf(stderr, "calm_bench: no GL device: %s\n", stillContext.Error());
    return 1;
  }
  std::vector<double> still, strobe;
  for (int frame = 0; frame < kFps + frames; ++frame) {
    stillContext.MakeCurrent();
    DrawStill(stillContext.Device());
    const double stillMs = TimeCalm(stillContext.Device());
    strobeContext.MakeCurrent();
    DrawStrobe(strobeContext.Device(), frame);
    const double strobeMs = TimeCalm(strobeContext.Device());
    if (frame < kFps) continue;  // the strobe's budget is spent in its first second
    still.push_back(stillMs);
    strobe.push_back(strobeMs);
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf(
      "| -calm's limiter a frame, %ux%u, LP_NUM_THREADS=%s | nothing held %.2f ms (p95 %.2f); every cell held %.2f ms "
      "(p95 %.2f); medians of %d frames each | | |\n",
      kWidth, kHeight, threads ? threads : "unset", Percentile(still, 0.5), Percentile(still, 0.95),
      Percentile(strobe, 0.5), Percentile(strobe, 0.95), frames);
  return 0;
}
