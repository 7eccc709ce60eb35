// Show benchmark: the show's frames at 1024 x 768 on the GL device, on a constant frame
// step, each timed to glFinish and paired with the rasteriser's limit for it (plain
// OpenGL writing as many fragments, in a context of its own, timed right after it, so
// each frame alternates with its baseline and both see the same load).
//
//   show_bench times FRAMES.tsv STEP [SAMPLES]
//                                      every frame to the file; the rasteriser's row of
//                                      the benchmark table on stdout; SAMPLES forces that
//                                      many samples a pixel on the device (-antialias)
//   show_bench table N:RUN.tsv,... M:RUN.tsv,...
//                                      the per-scene rows of the benchmark table from runs
//                                      at N and at M rasteriser threads, side by side
//   show_bench instructions STEP       the frames with drawing suppressed, for callgrind
//                                      (count ShowPlayer::PlayFrame)
//   show_bench scenes STEP             the same frames, each one's time and scene on
//                                      stdout (for make flash-report)
//
// Run it from the build folder, where the content is generated.
#include <epoxy/gl.h>
#include <platform/device_control.h>
#include <platform/media_path.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/soundtrack.h"
#include "fill_limit.h"
#include "frame/dispatch.h"
#include "gl_test_context.h"
#include "scene_table.h"
#include "show_player.h"

namespace {

constexpr unsigned kWidth = 1024, kHeight = 768;

int TimeFrames(const std::string& framesFile, double step, int samples) {
  ForceDeviceMultisampling(samples);
  GlTestContext deviceContext(kWidth, kHeight, GlErrorCheck::kOff);
  ForceDeviceMultisampling(0);  // the fill limit stays plain
  GlTestContext plainContext(kWidth, kHeight, GlErrorCheck::kOff);
  if (!deviceContext.Device() || !plainContext.Device()) {
    std::fprintf(stderr, "show_bench: no GL device: %s\n", deviceContext.Error());
    return 1;
  }
  // Built in the plain context, current as the last made; released there too.
  auto fill = std::make_unique<FillLimit>(int(kWidth), int(kHeight));
  deviceContext.MakeCurrent();
  IDirect3DDevice9* device = deviceContext.Device();
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf(
      "| rasteriser | %s, LP_NUM_THREADS=%s, %ux%u, %d samples a pixel, a frame every %.3f s of the show | | |\n",
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads ? threads : "unset", kWidth, kHeight,
      samples ? samples : 1, step);

  ShowRun frames;
  {
    ShowPlayer player(device, step);
    player.Load();
    uint64_t counted = DeviceSamplesPassed(device);  // starts the count, waits for the loading
    uint64_t tapsCounted = DeviceTextureTaps(device);
    while (!player.Finished()) {
      const double t = player.Time();
      auto start = std::chrono::steady_clock::now();
      player.PlayFrame();
      uint64_t total = DeviceSamplesPassed(device), taps = DeviceTextureTaps(device);
      glFinish();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      plainContext.MakeCurrent();
      double limit = fill->Milliseconds(total - counted);
      deviceContext.MakeCurrent();
      frames.push_back({t, g_nScene, ms, total - counted, limit, taps - tapsCounted});
      counted = total;
      tapsCounted = taps;
    }
  }
  plainContext.MakeCurrent();
  fill.reset();
  if (!WriteFrames(framesFile, frames)) {
    std::fprintf(stderr, "show_bench: %s: cannot be written\n", framesFile.c_str());
    return 1;
  }
  return 0;
}

// "15:a.tsv,b.tsv" -> the runs at 15 threads.
bool ReadRuns(const std::string& argument, ThreadRuns& runs) {
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  runs.threads = argument.substr(0, colon);
  for (size_t begin = colon + 1; begin <= argument.size();) {
    const size_t comma = std::min(argument.find(',', begin), argument.size());
    const std::string path = argument.substr(begin, comma - begin);
    runs.runs.emplace_back();
    if (!ReadFrames(path, runs.runs.back())) {
      std::fprintf(stderr, "show_bench: %s: not a file of measured frames\n", path.c_str());
      return false;
    }
    begin = comma + 1;
  }
  return true;
}

int PrintTable(const std::string& manyArgument, const std::string& fewArgument) {
  ThreadRuns many, few;
  if (!ReadRuns(manyArgument, many) || !ReadRuns(fewArgument, few)) return 1;
  PrintSceneTable(many, few, double(kWidth) * kHeight);
  return 0;
}

int PlaySuppressed(double step, bool printScenes) {
  GlTestContext context(kWidth, kHeight, GlErrorCheck::kOff);
  if (!context.Device()) {
    std::fprintf(stderr, "show_bench: no GL device: %s\n", context.Error());
    return 1;
  }
  ShowPlayer player(context.Device(), step);
  player.Load();
  SetDrawingSuppressed(context.Device(), true);
  long frames = 0;
  for (; !player.Finished(); ++frames) {
    const double t = player.Time();
    player.PlayFrame();
    if (printScenes) std::printf("%.4f\t%d\n", t, g_nScene);
  }
  if (!printScenes) std::printf("frames %ld\n", frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetExecutableFolder(std::filesystem::absolute(argv[0]).parent_path().string());
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "table" && argc == 4) return PrintTable(argv[2], argv[3]);
  const bool times = mode == "times" && (argc == 4 || argc == 5);
  const bool suppressed = (mode == "instructions" || mode == "scenes") && argc == 3;
  const double step = times ? std::atof(argv[3]) : suppressed ? std::atof(argv[2]) : 0;
  const int samples = times && argc == 5 ? std::atoi(argv[4]) : 0;
  if (step <= 0 || (samples != 0 && samples != 2 && samples != 4 && samples != 8)) {
    std::fprintf(stderr,
                 "usage: show_bench times FRAMES.tsv STEP [2|4|8] | show_bench table N:RUN.tsv,... M:RUN.tsv,... | "
                 "show_bench instructions STEP | show_bench scenes STEP\n");
    return 2;
  }
  InitShowAudio();
  int status = times ? TimeFrames(argv[2], step, samples) : PlaySuppressed(step, mode == "scenes");
  FreeSoundtrack();
  return status;
}
