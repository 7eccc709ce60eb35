/*
 * Replays the show's scene rules frame by frame over a recorded spectrum and reports what they
 * would have done. Each function walks the frames in time order, counting timers or a fade down by
 * a fixed step per frame, so the recording must be sorted and sampled at kShowFps. Windows include
 * their start and exclude their end.
 */
#include "beat_rules.h"

#include <algorithm>

namespace {

constexpr float kDt = 1.0f / kShowFps;

}  // namespace

std::vector<EchoWindowScenes> RunEchoWindows(const Recording& recording) {
  int flipCount = 0;
  float timer15 = 2.0f, timer16 = 3.0f;
  std::vector<EchoWindowScenes> windows;
  for (Window window : {Window{71.0, 99.5}, Window{156.0, 171.0}}) {
    EchoWindowScenes scenes;
    // Zero means no scene yet, so a change of scene between the two windows is not counted as a
    // hand-over.
    int previous = 0;
    for (const ShowFrame& frame : recording) {
      if (frame.t < window.from || frame.t >= window.to) continue;
      const int scene = flipCount > 10 ? 16 : 15;
      if (previous != 0 && scene != previous) ++scenes.handOvers;
      previous = scene;
      // Only the current scene's timer runs; the other stays frozen until its scene returns.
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
    // At half rate the initial 3 lasts 6 seconds, and each later step needs at least 2 more.
    timer -= kDt * 0.5f;
    if (timer <= 0.0f && frame.bin1 >= 0.05f) {
      timer = 1.0f;
      ++number;
    }
  }
  return number;
}

PictureCardFlashes PictureCardInScene13(const Recording& recording) {
  constexpr Window kScene{57.0, 71.0};
  PictureCardFlashes card;
  float fade = 0.0f;
  bool opaque = false;
  double lastFlash = kScene.from;
  int frames = 0, opaqueFrames = 0, seeThroughFrames = 0;
  for (const ShowFrame& frame : FramesIn(recording, kScene)) {
    // Bin 90 decides when to take a new level, bin 31 what it is. A fade of 2 stays opaque for 3
    // seconds unless retaken.
    if (frame.bin90 * 20.0f >= fade) fade = frame.bin31 * 20.0f;
    fade = std::max(0.0f, fade - kDt * 0.33333334f);
    ++frames;
    if (fade < 0.5f) ++seeThroughFrames;
    const bool wasOpaque = opaque;
    opaque = fade >= 1.0f;
    if (!opaque) continue;
    ++opaqueFrames;
    if (!wasOpaque) ++card.flashes;
    card.longestWithoutFlash = std::max(card.longestWithoutFlash, frame.t - lastFlash);
    // Updated on every opaque frame, so gaps run from the end of a flash, not its start.
    lastFlash = frame.t;
  }
  card.longestWithoutFlash = std::max(card.longestWithoutFlash, kScene.to - lastFlash);
  card.opaqueFraction = frames > 0 ? static_cast<double>(opaqueFrames) / frames : 0.0;
  card.seeThroughFraction = frames > 0 ? static_cast<double>(seeThroughFrames) / frames : 0.0;
  return card;
}
