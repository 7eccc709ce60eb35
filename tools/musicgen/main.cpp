// musicgen: composes, renders and encodes the show's two pieces of music into
// <build folder>/Data/: music.mp3 (the soundtrack) and loading.mp3 (the loading loop).
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "loading_loop.h"
#include "master.h"
#include "mp3_writer.h"
#include "soundtrack.h"

namespace {

constexpr double kTargetLufs = -14.0;
// Encoding adds a few tenths of a dB of overshoot; the files must stay below -1 dBFS.
constexpr double kCeilingDb = -2.0;

bool Write(const StereoBuffer& audio, const std::filesystem::path& path) {
  const std::string problem = WriteMp3(audio, path.string());
  if (problem.empty()) return true;
  std::fprintf(stderr, "musicgen: %s: %s\n", path.string().c_str(), problem.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: musicgen <build folder>\n");
    return 2;
  }
  const std::filesystem::path data = std::filesystem::path(argv[1]) / "Data";
  std::error_code error;
  std::filesystem::create_directories(data, error);
  if (error) {
    std::fprintf(stderr, "musicgen: %s: %s\n", data.string().c_str(), error.message().c_str());
    return 1;
  }

  // The short loop renders and encodes beside the soundtrack, on a second core.
  bool loadingWritten = false;
  std::thread loading([&] { loadingWritten = Write(RenderLoadingLoop(), data / "loading.mp3"); });

  StereoBuffer music = MixScore(ComposeSoundtrack(), SoundtrackMix());
  const MasterReading reading = Master(music, kTargetLufs, kCeilingDb);
  std::printf("musicgen: music.mp3 %.1f s, %.1f LUFS, true peak %.2f dBFS\n",
              static_cast<double>(music.Frames()) / kSampleRate, reading.loudnessLufs, reading.truePeakDb);
  const bool musicWritten = Write(music, data / "music.mp3");
  loading.join();
  return musicWritten && loadingWritten ? 0 : 1;
}
