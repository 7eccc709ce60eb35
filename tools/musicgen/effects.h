// effects.h — the mixer's send effects and the kick-driven ducking of the music buses.
//
// Reverb is a Schroeder-Moorer network (eight damped combs into four all-passes per side,
// the right side's delays offset for width); it returns only the wet signal, for a send
// bus. PingPongDelay bounces echoes between the sides, each repeat darker. DuckUnderKicks
// lowers a buffer's level at every kick and lets it swell back, the pumping that keeps pads
// and bass out of the kick's way.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

struct ReverbSettings {
  double room = 0.8;  // 0 small .. 1 long tail
  double damping = 0.4;
};
StereoBuffer Reverb(const StereoBuffer& in, const ReverbSettings& settings);

StereoBuffer PingPongDelay(const StereoBuffer& in, double delaySeconds, double feedback);

// depth 0 leaves the buffer alone, 1 silences it at each kick; `recover` is the time
// constant of the swell back, seconds.
void DuckUnderKicks(StereoBuffer& buffer, const HitList& kicks, double depth, double recover);
