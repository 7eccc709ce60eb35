// beat_rules.h — the show's beat-driven rules, run over a recording of the music.
//
// These are the rules the pictures apply to the spectrum, restated here as the oracle the
// music must satisfy: the scene 15/16 hand-over in the two echo windows (a beat is a frame
// with bin 1 >= 0.04 once the scene's timer has run out; scene 15 counts 11 beats before
// scene 16 takes over, scene 16 counts on to 20 and hands back), and scene 13's number card
// (a step on bin 1 >= 0.05 once its half-rate timer has run out) and picture card (a peak
// hold: 20 x bin 31 taken whenever 20 x bin 90 reaches the fade, which decays by a third a
// second).
#pragma once

#include <vector>

#include "show_listener.h"

struct EchoWindowScenes {
  int framesOf15 = 0, framesOf16 = 0;
  int handOvers = 0;          // changes between scenes 15 and 16 within the window
  std::vector<double> beats;  // the times of the beats taken, in seconds
};

// Both echo windows in turn (71-99.5 s, 156-171 s), the counters carried from one to the next.
std::vector<EchoWindowScenes> RunEchoWindows(const Recording& recording);

// The number scene 13's card shows when the scene ends at 71 s.
int NumberCardAtEndOfScene13(const Recording& recording);

// How scene 13's picture card shows over 57-71 s: it is drawn at the opacity of its fade
// clamped to 0..1, so a fade of 1 or more is a flash that hides the spheres behind it.
struct PictureCardFlashes {
  int flashes = 0;                   // the times the fade rose to 1 or more
  double opaqueFraction = 0.0;       // of the frames with the fade at 1 or more
  double seeThroughFraction = 0.0;   // of the frames with the fade below 0.5
  double longestWithoutFlash = 0.0;  // seconds between flashes, the window's edges counted
};
PictureCardFlashes PictureCardInScene13(const Recording& recording);
