// filters.h — the filters that shape the instruments: a state-variable filter and a one-pole.
//
// Svf is the trapezoidal (zero-delay-feedback) state-variable filter: stable under fast
// cutoff sweeps, so envelopes may move it every few samples. One call gives low-, band- and
// high-pass outputs together. Cutoffs are clamped below Nyquist; resonance 0 is flat
// (Q = 0.5) and 1 is near self-oscillation.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stereo_buffer.h"

struct SvfOutputs {
  float low, band, high;
};

class Svf {
 public:
  void SetCutoff(double hz, double resonance = 0.0) {
    hz = std::clamp(hz, 10.0, 0.45 * kSampleRate);
    g_ = std::tan(std::numbers::pi * hz / kSampleRate);
    k_ = 2.0 - 1.95 * std::clamp(resonance, 0.0, 1.0);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  }
  SvfOutputs Process(float input) {
    const double v3 = input - ic2_;
    const double v1 = a1_ * (ic1_ + g_ * v3);
    const double v2 = ic2_ + g_ * v1;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(input - k_ * v1 - v2)};
  }
  float Low(float input) { return Process(input).low; }
  float Band(float input) { return Process(input).band; }
  float High(float input) { return Process(input).high; }

 private:
  double g_ = 0.1, k_ = 2.0, a1_ = 1.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// A one-pole low-pass, for damping inside feedback loops and for smoothing gains.
class OnePole {
 public:
  void SetCutoff(double hz) {
    coefficient_ = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * hz / kSampleRate));
  }
  float Process(float input) {
    state_ += coefficient_ * (input - state_);
    return state_;
  }

 private:
  float coefficient_ = 1.0f;
  float state_ = 0.0f;
};
