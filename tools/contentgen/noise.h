// noise.h — the generator's only sources of irregularity, all deterministic.
//
// Random is a fixed-seed generator of our own (SplitMix64), so a painter that scatters
// stars draws the same stars on every run. The noise functions wrap stb_perlin: Fbm is
// fractal Perlin noise in about −1…1; a period makes it tile (seamless texture wraps).
#pragma once

#include <cstdint>

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  float Uniform();                     // 0 ≤ x < 1
  float Range(float low, float high);  // low ≤ x < high

 private:
  uint64_t state_;
};

// Fractal noise of `octaves` layers; each layer doubles the frequency and halves the weight.
// wrapX/wrapY (0 = no wrap) are periods in noise units, powers of two up to 64: sample
// x = u × wrapX for a texture that tiles in u.
float Fbm(float x, float y, float z, int octaves, int wrapX = 0, int wrapY = 0);

// Ridged variant (sharp crests), 0…1, for rock veins and flame tongues.
float Ridged(float x, float y, float z, int octaves, int wrapX = 0, int wrapY = 0);

float Smoothstep(float edge0, float edge1, float x);
float Clamp01(float x);
float Mix(float a, float b, float t);
