#include "beat_rules.h"

namespace {

constexpr float kDt = 1.0f / kShowFps;

}  // namespace

std::vector<EchoWindowScenes> RunEchoWindows(const Recording& recording) {
  int flipCount = 0;
  float timer15 = 2.0f, timer16 = 3.0f;
  std::vector<EchoWindowScenes> windows;
  for (Window window : {Window{71.0, 99.5}, Window{156.0, 171.0}}) {
    EchoWindowScenes scenes;
    int previous = 0;
    for (const ShowFrame& frame : recording) {
      if (frame.t < window.from || frame.t >= window.to) continue;
      const int scene = flipCount > 10 ? 16 : 15;
      if (previous != 0 && scene != previous) ++scenes.handOvers;
      previous = scene;
      float& timer = scene == 15 ? timer15 : timer16;
      (scene == 15 ? scenes.framesOf15 : scenes.framesOf16) += 1;
      timer -= kDt;
      if (frame.bin1 >= 0.04f && timer <= 0.0f) {
        timer = 1.0f;
        ++flipCount;
        scenes.beats.push_back(frame.t);
        if (scene == 16 && flipCount >= 20) flipCount = 0;
      }
    }
    windows.push_back(scenes);
  }
  return windows;
}

int NumberCardAtEndOfScene13(const Recording& recording) {
  int number = 1;
  float timer = 3.0f;
  for (const ShowFrame& frame : recording) {
    if (frame.t < 57.0 || frame.t >= 71.0) continue;
    timer -= kDt * 0.5f;
    if (timer <= 0.0f && frame.bin1 >= 0.05f) {
      timer = 1.0f;
      ++number;
    }
  }
  return number;
}
