// limiter.h — the master's look-ahead true-peak limiter.
//
// LimitTruePeak lowers the gain just ahead of every peak so that no sample and no point
// between samples (estimated by 4x windowed-sinc interpolation, as loudness meters do)
// rises above `ceiling` (linear). The gain falls over the look-ahead time and recovers
// with the release time, so it never steps and adds no clicks. It works on a whole buffer
// offline; it does not compress below the ceiling.
#pragma once

#include "stereo_buffer.h"

void LimitTruePeak(StereoBuffer& buffer, float ceiling, double lookaheadSeconds = 0.0025, double releaseSeconds = 0.15);

// The highest absolute value of the 4x-interpolated signal around each frame, both sides.
// Where frames n-1 .. n+2 all stay below `quiet`, frame n's own sample peak is given instead,
// which spares the interpolation where it cannot matter.
std::vector<float> InterpolatedPeaks(const StereoBuffer& buffer, float quiet = 0.0f);
