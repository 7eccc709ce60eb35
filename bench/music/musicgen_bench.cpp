// Music generation cost, stage by stage: composing the score, rendering and mixing the
// parts, mastering (loudness passes and the true-peak limiter), MP3 encoding, and the whole
// loading loop. The build runs the loop beside the soundtrack, so its wall time is about
// the soundtrack's stages summed. Prints seconds per stage and the total, one run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "loading_loop.h"
#include "master.h"
#include "mp3_writer.h"
#include "soundtrack.h"

namespace {

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  SongScore score;
  StereoBuffer music;
  const std::string scratch = (std::filesystem::temp_directory_path() / "musicgen_bench.mp3").string();
  const double compose = Seconds([&] { score = ComposeSoundtrack(); });
  const double mix = Seconds([&] { music = MixScore(score, SoundtrackMix()); });
  const double master = Seconds([&] { Master(music, -14.0, -2.0); });
  const double encode = Seconds([&] { WriteMp3(music, scratch); });
  const double loop = Seconds([] { RenderLoadingLoop(); });
  std::filesystem::remove(scratch);
  std::printf("compose %.2f s, mix %.2f s, master %.2f s, encode %.2f s (soundtrack %.2f s); loading loop %.2f s\n",
              compose, mix, master, encode, compose + mix + master + encode, loop);
  return 0;
}
