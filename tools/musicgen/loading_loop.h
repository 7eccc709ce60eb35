// loading_loop.h — the calm music that loops while the show loads.
//
// Four bars at 80 beats a minute, 12 s: pad chords, a bell tune, a soft plucked arpeggio
// and a shaker, no kick. RenderLoadingLoop returns the finished (mastered) loop; it is
// rendered as if it had been playing forever, so its reverb and echo tails at the start
// are the ones the end leaves behind, and the last sample runs straight into the first.
#pragma once

#include "stereo_buffer.h"

inline constexpr double kLoadingLoopSeconds = 12.0;

StereoBuffer RenderLoadingLoop();
