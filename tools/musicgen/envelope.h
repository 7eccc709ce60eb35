// envelope.h — amplitude envelopes as pure functions of the time since a note began.
//
// An Adsr is evaluated at any moment without state, which lets every voice render its note
// in one pass: attack rises linearly, decay falls exponentially toward the sustain level,
// and after the note's length the release falls exponentially from wherever it stood.
// Times are in seconds; a voice is silent (and may stop) once Done() says so.
#pragma once

#include <cmath>

struct Adsr {
  double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.2;

  double HeldLevel(double t) const {
    if (t < attack) return t / attack;
    return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
  }
  double Level(double t, double length) const {
    if (t < 0.0) return 0.0;
    if (t < length) return HeldLevel(t);
    return HeldLevel(length) * std::exp(-(t - length) / release);
  }
  // How long the voice must be rendered: the note plus a release down to -60 dB.
  double Duration(double length) const { return length + 6.9 * release; }
};
