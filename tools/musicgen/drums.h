// drums.h — the synthesised drum kit: kick, clap, snare, hats, shaker, crash and riser.
//
// Each Render call plays a list of hits into `out`, adding to what is there. The kick is a
// sine whose pitch falls from a click to its body frequency; its body rings for a few
// hundred milliseconds, long enough that a 512-sample analysis window at any frame of a
// 60 Hz picture clock still sees it. Hats are six detuned square waves band-passed around
// 8.4 kHz with a little noise, the metallic tone of analogue drum machines. Noise is seeded
// per hit, so every rendering is the same.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

struct KickShape {
  double bodyHz = 54.0;      // where the pitch settles
  double sweepHz = 130.0;    // how far above the body it starts
  double sweepTime = 0.035;  // time constant of the pitch fall, seconds
  double decay = 0.2;        // time constant of the body's level, seconds
  double click = 0.1;        // level of the beater noise
};

void RenderKicks(const HitList& hits, const KickShape& shape, StereoBuffer& out);
void RenderClaps(const HitList& hits, StereoBuffer& out);
void RenderSnares(const HitList& hits, StereoBuffer& out);
// `decay` is the time constant in seconds: about 0.05 closed, 0.3 open.
void RenderHats(const HitList& hits, double decay, StereoBuffer& out);
// Clave-like ticks ringing at 2906 Hz, the sixteenths that keep the upper mids busy.
void RenderTicks(const HitList& hits, StereoBuffer& out);
void RenderShakers(const HitList& hits, StereoBuffer& out);
void RenderCrashes(const HitList& hits, StereoBuffer& out);
// A noise sweep rising in pitch and level from `start` for `length` seconds, ending at `level`.
void RenderRiser(double start, double length, float level, StereoBuffer& out);
