/*
 * Finds by repeated trial the gain that brings the limited mix to the loudness target, then
 * replaces the caller's mix with the last trial.
 */
#include "master.h"

#include <cmath>

#include "limiter.h"
#include "loudness.h"

namespace {

StereoBuffer Scaled(const StereoBuffer& mix, double gainDb) {
  const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  StereoBuffer out(mix.Frames());
  out.Mix(mix, gain);
  return out;
}

}  // namespace

MasterReading Master(StereoBuffer& mix, double targetLufs, double ceilingDb) {
  const float ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20.0));
  double gainDb = targetLufs - IntegratedLoudness(mix);
  StereoBuffer limited;
  double loudness = 0.0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each trial starts from the untouched mix, so limiting never stacks. A trial at -14.5 LUFS
    // for a target of -14 raises the next gain by 0.5 dB.
    limited = Scaled(mix, gainDb);
    LimitTruePeak(limited, ceiling);
    loudness = IntegratedLoudness(limited);
    if (std::abs(loudness - targetLufs) < 0.1) break;
    gainDb += targetLufs - loudness;
  }
  mix = std::move(limited);
  return {loudness, TruePeakDb(mix)};
}
