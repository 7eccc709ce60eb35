/*
 * Feeds a whole buffer through a libebur128 meter and reads one figure from it. Measure builds and
 * fills the meter; each public function asks it for just the mode it needs and reads the result
 * after the last frame has gone in.
 */
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

Meter Measure(const StereoBuffer& audio, int mode) {
  // ebur128_destroy takes the address of the pointer, so a lambda adapts it to what unique_ptr
  // calls.
  Meter meter(ebur128_init(2, kSampleRate, mode), [](ebur128_state* state) { ebur128_destroy(&state); });
  if (!meter) throw std::runtime_error("libebur128 could not start a meter");
  constexpr size_t kChunk = 4800;
  std::vector<float> interleaved(2 * kChunk);
  for (size_t first = 0; first < audio.Frames(); first += kChunk) {
    const size_t count = std::min(kChunk, audio.Frames() - first);
    for (size_t i = 0; i < count; ++i) {
      interleaved[2 * i] = audio.left[first + i];
      interleaved[2 * i + 1] = audio.right[first + i];
    }
    ebur128_add_frames_float(meter.get(), interleaved.data(), count);
  }
  return meter;
}

}  // namespace

double IntegratedLoudness(const StereoBuffer& audio) {
  double lufs = -HUGE_VAL;
  // The temporary meter lives until the end of this statement, so the pointer stays valid during
  // the call.
  ebur128_loudness_global(Measure(audio, EBUR128_MODE_I).get(), &lufs);
  return lufs;
}

double TruePeakDb(const StereoBuffer& audio) {
  const Meter meter = Measure(audio, EBUR128_MODE_TRUE_PEAK);
  double peak = 0.0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    double side = 0.0;
    ebur128_true_peak(meter.get(), channel, &side);
    peak = std::max(peak, side);
  }
  // The floor keeps digital silence finite: a peak of 0 reads as 20 * log10(1e-10) = -200 dB.
  return 20.0 * std::log10(std::max(peak, 1e-10));
}
