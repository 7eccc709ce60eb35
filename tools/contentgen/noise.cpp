// noise.cpp — SplitMix64 and fractal Perlin noise over stb_perlin.
#define STB_PERLIN_IMPLEMENTATION
#include "noise.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>

uint64_t Random::Next() {
  // The state only steps by an odd constant, so it passes through all 2^64 values before
  // repeating. The mixing below works on a copy and never feeds back into the state.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform() {
  // Keeps the top 24 bits, as many as a float holds exactly, so the largest result is 1 − 2^-24
  // and never rounds up to 1.
  return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

float Random::Range(float low, float high) {
  return low + (high - low) * Uniform();
}

float Fbm(float x, float y, float z, int octaves, int wrapX, int wrapY) {
  float sum = 0, weight = 0.5f, frequency = 1;
  // Frequency stays a power of two, so the casts below are exact and a wrap of 0 stays 0 in each
  // octave. The z offset puts each octave in its own slice of the noise.
  for (int i = 0; i < octaves; ++i) {
    // stb_perlin wraps at most at 256; periods scale with the frequency.
    sum += weight * stb_perlin_noise3(x * frequency, y * frequency, z * frequency + i * 17.0f,
                                      wrapX * static_cast<int>(frequency), wrapY * static_cast<int>(frequency), 0);
    weight *= 0.5f;
    frequency *= 2;
  }
  return sum * 1.6f;
}

float Ridged(float x, float y, float z, int octaves, int wrapX, int wrapY) {
  float sum = 0, weight = 0.5f, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    float n = stb_perlin_noise3(x * frequency, y * frequency, z * frequency + i * 31.0f,
                                wrapX * static_cast<int>(frequency), wrapY * static_cast<int>(frequency), 0);
    // Crests lie where the noise crosses zero: n = 0 gives 1, while n = ±0.5 gives only 0.25 once
    // squared, which narrows them.
    float ridge = 1.0f - std::fabs(n);
    sum += weight * ridge * ridge;
    weight *= 0.5f;
    frequency *= 2;
  }
  return std::clamp(sum, 0.0f, 1.0f);
}

float Smoothstep(float edge0, float edge1, float x) {
  // The edges must differ but may descend, which reverses the ramp: edges 855 and 765 give 0 at
  // 855, 0.5 at 810 and 1 at 765.
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}

float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}
