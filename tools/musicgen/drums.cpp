/*
 * Synthesises the drum kit by giving RenderEvents, for each list of hits, a length, a level curve
 * over time and a factory that builds a voice from a seed. The voices are mutable lambdas that own
 * their noise, filters and oscillators, so state carries on from sample to sample within a hit but
 * is not shared between hits. Hats, crashes and struck sounds share one exponential decay; kicks,
 * claps, shakers and the riser shape their own.
 */
#include "drums.h"

#include <array>
#include <cmath>
#include <numbers>

#include "filters.h"
#include "oscillators.h"
#include "render_events.h"

namespace {

// Drum voices decay exponentially from the hit with time constant `decay`.
template <class MakeVoice>
void RenderDecaying(const HitList& hits, double decay, float gain, StereoBuffer& out, MakeVoice makeVoice) {
  // After seven time constants the level is e^-7, about 0.0009, so ending the voice there is not
  // heard as a cut.
  RenderEvents(
      hits, [&](const Hit&) { return 7.0 * decay; }, [&](const Hit&, double t) { return gain * std::exp(-t / decay); },
      out, makeVoice);
}

// The metallic source of hats and crashes: six square waves at inharmonic ratios.
class MetalTone {
 public:
  // The seed scatters the starting phases, so the six squares do not all switch together at the
  // hit, yet the same seed gives the same sound.
  explicit MetalTone(uint32_t seed) {
    Noise random(seed);
    for (double& phase : phases_) phase = random.Unit();
  }
  // Plain squares: their aliases are more inharmonic shimmer, which is what a hat is.
  float Next() {
    // These are in hertz despite the name, and the 1.7 below raises them to about 349 to 1360 Hz.
    // Each step is far less than a cycle, so one subtraction is enough to wrap the phase.
    static constexpr std::array<double, 6> kHz = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    float sum = 0.0f;
    for (size_t i = 0; i < phases_.size(); ++i) {
      phases_[i] += kHz[i] * 1.7 / kSampleRate;
      if (phases_[i] >= 1.0) phases_[i] -= 1.0;
      sum += phases_[i] < 0.5 ? 1.0f : -1.0f;
    }
    return sum / 6.0f;
  }

 private:
  std::array<double, 6> phases_;
};

// A struck body: a tone that may fall in pitch, an overtone, and filtered noise, each with
// its own fade (per second) under the hit's overall decay. Snares and ticks are two of these.
struct StruckTone {
  double hz, dropHz, dropRate;  // the tone starts dropHz above hz and falls at dropRate
  float toneLevel, toneFall;
  double overtoneHz;
  float overtoneLevel;
  double noiseHz, noiseResonance;
  bool noiseHighPass;  // else band-pass
  float noiseLevel, noiseFall;
};

// The tone and noise fades multiply the overall decay, so their rates add to 1/decay. The overtone
// has no fade of its own and follows the overall decay alone.
void RenderStruck(const HitList& hits, double decay, float gain, const StruckTone& tone, StereoBuffer& out) {
  RenderDecaying(hits, decay, gain, out, [&tone](const Hit&, uint32_t seed) {
    Noise noise(seed);
    Svf filter;
    filter.SetCutoff(tone.noiseHz, tone.noiseResonance);
    Sine body(0.0), overtone(0.0);
    return [=](long, double t) mutable {
      const float time = static_cast<float>(t);
      // For the snare this starts at 185 + 60 = 245 Hz and is down to about 207 Hz after 10 ms.
      const double hz = tone.hz + tone.dropHz * std::exp(-time * static_cast<float>(tone.dropRate));
      const SvfOutputs filtered = filter.Process(noise.Next());
      const float hiss = (tone.noiseHighPass ? filtered.high : filtered.band) * tone.noiseLevel;
      const float s = body.Next(hz) * tone.toneLevel * std::exp(-time * tone.toneFall) +
                      tone.overtoneLevel * overtone.Next(tone.overtoneHz) + hiss * std::exp(-time * tone.noiseFall);
      return StereoSample{s, s};
    };
  });
}

}  // namespace

void RenderKicks(const HitList& hits, const KickShape& shape, StereoBuffer& out) {
  RenderEvents(
      hits, [&](const Hit&) { return 5.0 * shape.decay; },
      [&](const Hit&, double t) {
        // The last fifth of the tail is tapered to nothing rather than cut.
        const double taper = std::min(1.0, (5.0 * shape.decay - t) / shape.decay);
        // The first factor is a rise of under a millisecond that keeps the start from clicking.
        // With a decay of 0.2 the voice lasts 1 s, and the taper is 1 until 0.8 s and 0.5 at 0.9
        // s.
        return (1.0 - std::exp(-t / 0.0008)) * std::exp(-t / shape.decay) * taper;
      },
      out,
      [&](const Hit&, uint32_t seed) {
        Noise beater(seed);
        double phase = 0.0, sweep = 1.0, click = shape.click;
        // Per-sample multipliers replace an exp call on every sample; after sweepTime seconds the
        // product has fallen to 1/e.
        const double sweepFall = std::exp(-1.0 / (shape.sweepTime * kSampleRate));
        const double clickFall = std::exp(-1.0 / (0.003 * kSampleRate));
        return [=](long, double) mutable {
          // Adding up the phase keeps the wave continuous while the pitch moves. With the default
          // shape it falls from 184 Hz towards 54 Hz.
          phase += (shape.bodyHz + shape.sweepHz * sweep) / kSampleRate;
          sweep *= sweepFall;
          const float body = SineOfCycles(phase) + static_cast<float>(click) * beater.Next();
          click *= clickFall;
          // Soft clipping rounds the peaks and adds harmonics. Dividing by tanh(1.5) keeps an
          // input of 1 at 1, and louder sums level off near 1.1.
          const float s = std::tanh(1.5f * body) / std::tanh(1.5f);
          return StereoSample{s, s};
        };
      });
}

void RenderClaps(const HitList& hits, StereoBuffer& out) {
  RenderEvents(
      hits, [](const Hit&) { return 0.6; },
      [](const Hit&, double t) {
        // Three quick slaps, then the room's tail.
        const double slaps = t < 0.027 ? std::exp(-std::fmod(t, 0.009) / 0.0035) : 0.0;
        // The tail starts with the third slap. Taking the larger value, not the sum, keeps the
        // peak at 1, and the tail takes over about 1 ms later.
        return std::max(slaps, t < 0.018 ? 0.0 : 0.75 * std::exp(-(t - 0.018) / 0.11));
      },
      out,
      [](const Hit&, uint32_t seed) {
        Noise noise(seed);
        Svf body, air;
        body.SetCutoff(1500.0, 0.35);
        air.SetCutoff(2900.0, 0.2);
        return [=](long, double) mutable {
          const float n = noise.Next();
          const float s = 0.8f * body.Band(n) + 0.5f * air.Band(n);
          return StereoSample{s, s};
        };
      });
}

void RenderSnares(const HitList& hits, StereoBuffer& out) {
  // The values follow StruckTone's field order. The tone fades at 1/0.09 + 20, about 31 per
  // second, so it is gone well before the noise, which has no fade of its own and is left as the
  // rattle.
  const StruckTone snare{185.0, 60.0, 100.0, 0.7f, 20.0f, 0.0, 0.0f, 1800.0, 0.1, true, 0.6f, 0.0f};
  RenderStruck(hits, 0.09, 0.9f, snare, out);
}

void RenderHats(const HitList& hits, double decay, StereoBuffer& out) {
  RenderDecaying(hits, decay, 1.0f, out, [](const Hit&, uint32_t seed) {
    MetalTone metal(seed);
    // A different seed keeps the noise from repeating the numbers that set the metal's phases.
    Noise noise(seed ^ 0x5bd1e995u);
    Svf ring, floor;
    ring.SetCutoff(8400.0, 0.55);
    floor.SetCutoff(6500.0, 0.0);
    // The struck partials of the cymbal: the loudest at 8438 Hz, where the pictures listen.
    Sine tink(0.0), low(0.3), high(0.6);
    return [=](long, double) mutable {
      const float partials = tink.Next(8437.5) + 0.25f * low.Next(6780.0) + 0.2f * high.Next(10150.0);
      // The high-pass clears the lows from both the ringing squares and the noise; the sine
      // partials are added after it, at full strength.
      const float s = floor.High(ring.Band(metal.Next()) * 2.4f + 0.35f * noise.Next()) + 0.9f * partials;
      return StereoSample{s, s};
    };
  });
}

void RenderTicks(const HitList& hits, StereoBuffer& out) {
  // The noise fades at 310 per second in all, so it is only a knock of about 3 ms in front of the
  // ringing tone and its overtone.
  const StruckTone clave{2906.0, 0.0, 0.0, 1.0f, 0.0f, 4410.0, 0.3f, 3000.0, 0.5, false, 1.0f, 300.0f};
  RenderStruck(hits, 0.1, 1.0f, clave, out);
}

void RenderShakers(const HitList& hits, StereoBuffer& out) {
  // The 12 ms rise gives a soft start, and the level peaks at its end at e^-0.4, about 0.67.
  RenderEvents(
      hits, [](const Hit&) { return 0.12; },
      [](const Hit&, double t) { return std::min(1.0, t / 0.012) * std::exp(-t / 0.03); }, out,
      [](const Hit&, uint32_t seed) {
        Noise noise(seed);
        Svf grain;
        grain.SetCutoff(7000.0, 0.2);
        return [=](long, double) mutable {
          const float s = grain.High(noise.Next()) * 0.5f;
          return StereoSample{s, s};
        };
      });
}

void RenderCrashes(const HitList& hits, StereoBuffer& out) {
  // Each side has its own hiss for width, while the metal is the same in both and stays in the
  // centre. The voice lasts 6.3 s.
  RenderDecaying(hits, 0.9, 0.5f, out, [](const Hit&, uint32_t seed) {
    MetalTone metal(seed);
    Noise left(seed + 1), right(seed + 2);
    Svf hissLeft, hissRight, shimmer;
    hissLeft.SetCutoff(4500.0, 0.0);
    hissRight.SetCutoff(4500.0, 0.0);
    shimmer.SetCutoff(6000.0, 0.0);
    return [=](long, double) mutable {
      const float m = shimmer.High(metal.Next()) * 0.6f;
      return StereoSample{hissLeft.High(left.Next()) + m, hissRight.High(right.Next()) + m};
    };
  });
}

// Plays the whole sweep as a single hit. `length` must be above zero, as both the level and the
// pitch divide by it.
void RenderRiser(double start, double length, float level, StereoBuffer& out) {
  const HitList sweep = {Hit{start, level, 0.0f}};
  RenderEvents(
      sweep, [&](const Hit&) { return length; },
      [&](const Hit&, double t) {
        const double x = t / length;
        return x * x;
      },
      out,
      [&](const Hit&, uint32_t seed) {
        Noise left(seed), right(seed + 1);
        Svf bandLeft, bandRight;
        return [=](long frame, double t) mutable {
          // Setting the cutoff every 32 frames saves a pow per sample. The filters are tuned
          // nowhere else, so the first frame has to be a multiple of 32.
          if (frame % 32 == 0) {
            // Equal times give equal musical intervals: 400 Hz at the start, about 1876 Hz halfway
            // and 8800 Hz at the end. The right side runs 6% higher, which widens the sound.
            const double hz = 400.0 * std::pow(22.0, t / length);
            bandLeft.SetCutoff(hz, 0.5);
            bandRight.SetCutoff(hz * 1.06, 0.5);
          }
          return StereoSample{bandLeft.Band(left.Next()), bandRight.Band(right.Next())};
        };
      });
}
