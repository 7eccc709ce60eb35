// oscillators.h — the tone and noise sources the instruments are built from.
//
// Saw and Pulse are band-limited with polyBLEP corrections, so notes up to the top of the
// lead's range do not alias audibly at 48 kHz. Noise is a seeded xorshift generator: the
// same seed gives the same hiss on every run, which keeps the rendered files identical.
// Phases are in cycles [0, 1); frequencies in Hz.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "stereo_buffer.h"

inline double MidiToHz(double midi) {
  return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// The polyBLEP residual that removes the step's aliasing near phase 0 / 1.
inline float PolyBlep(double phase, double increment) {
  if (phase < increment) {
    const double t = phase / increment;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t NextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  float Next() { return static_cast<float>(NextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(NextBits() >> 8) / 16777216.0; }

 private:
  uint32_t state_;
};

class Saw {
 public:
  explicit Saw(double startPhase = 0.0) : phase_(startPhase) {}
  float Next(double hz) {
    const double increment = hz / kSampleRate;
    float value = static_cast<float>(2.0 * phase_ - 1.0) - PolyBlep(phase_, increment);
    phase_ += increment;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return value;
  }

 private:
  double phase_;
};

class Pulse {
 public:
  explicit Pulse(double startPhase = 0.0) : phase_(startPhase) {}
  float Next(double hz, double width = 0.5) {
    const double increment = hz / kSampleRate;
    float value = phase_ < width ? 1.0f : -1.0f;
    value += PolyBlep(phase_, increment);
    double shifted = phase_ - width;
    if (shifted < 0.0) shifted += 1.0;
    value -= PolyBlep(shifted, increment);
    phase_ += increment;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return value;
  }

 private:
  double phase_;
};

// sin(2 pi cycles) to within 0.1%, from two parabolas; several times cheaper than std::sin,
// and its error lies in harmonics 60 dB down, below anything the mix lets through.
inline float SineOfCycles(double cycles) {
  const float x = static_cast<float>(cycles - std::floor(cycles + 0.5));  // [-0.5, 0.5)
  const float y = 8.0f * x - 16.0f * x * std::abs(x);
  return 0.225f * (y * std::abs(y) - y) + y;
}

class Sine {
 public:
  explicit Sine(double startPhase = 0.0) : phase_(startPhase) {}
  float Next(double hz) { return NextModulated(hz, 0.0); }
  // Phase modulation input in cycles, for the bell's FM pair.
  float NextModulated(double hz, double offsetCycles) {
    const float value = SineOfCycles(phase_ + offsetCycles);
    phase_ += hz / kSampleRate;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return value;
  }

 private:
  double phase_;
};
