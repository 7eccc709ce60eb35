/*
 * Feeds the samples through a libsyn123 handle in float chunks, rounds each result back to 16 bits
 * and collects it in a second vector. That vector replaces the caller's only after the last chunk,
 * so a failed setup leaves the samples as they were. The handle lives for one call and nothing
 * carries over to the next.
 */
#include "resampler.h"

#include <syn123.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct ResamplerFreer {
  void operator()(syn123_handle* handle) const { syn123_del(handle); }
};

constexpr size_t kChunkFrames = 4096;

}  // namespace

bool ResampleStereo16(std::vector<int16_t>& samples, int fromRate, int toRate, std::string& problem) {
  if (fromRate == toRate) return true;
  int status = SYN123_OK;
  std::unique_ptr<syn123_handle, ResamplerFreer> resampler(syn123_new(toRate, 2, MPG123_ENC_FLOAT_32, 0, &status));
  if (resampler) status = syn123_setup_resample(resampler.get(), fromRate, toRate, 2, 0, 0);
  if (!resampler || status != SYN123_OK) {
    problem = std::string("cannot resample from ") + std::to_string(fromRate) + " Hz: " + syn123_strerror(status);
    return false;
  }
  const size_t inFrames = samples.size() / 2;
  // `out` is sized for a full chunk, so a shorter last chunk fits as well.
  const size_t chunk = std::min(kChunkFrames, syn123_resample_maxincount(fromRate, toRate));
  std::vector<float> in(2 * chunk);
  std::vector<float> out(2 * syn123_resample_count(fromRate, toRate, chunk));
  std::vector<int16_t> converted;
  converted.reserve(2 * static_cast<size_t>(syn123_resample_total(fromRate, toRate, static_cast<off_t>(inFrames))));
  for (size_t first = 0; first < inFrames; first += chunk) {
    const size_t count = std::min(chunk, inFrames - first);
    for (size_t i = 0; i < 2 * count; ++i) in[i] = samples[2 * first + i] / 32768.0f;
    const size_t made = syn123_resample(resampler.get(), out.data(), in.data(), count);
    for (size_t i = 0; i < 2 * made; ++i) {
      // Positive full scale does not fit 16 bits: 1.0 becomes 32768 and is clamped to 32767.
      converted.push_back(static_cast<int16_t>(std::clamp(std::lround(out[i] * 32768.0f), -32768L, 32767L)));
    }
  }
  samples = std::move(converted);
  return true;
}
