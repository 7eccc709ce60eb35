/*
 * Applies space and movement to whole stereo buffers: a reverb, an echo that swaps sides, and a
 * level dip after each kick. The reverb and the echo are built on one circular delay line and
 * return a new buffer with only the effect, as long as the input, so anything ringing past its end
 * is dropped. The ducking changes its buffer in place.
 */
#include "effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "filters.h"

namespace {

// Read gives the value stored `length` samples ago, and Write replaces it and moves on. Call Read
// first and Write once per sample, or the delay changes.
class DelayLine {
 public:
  // At least one sample is kept, so a length of 0 still has a slot to read.
  explicit DelayLine(size_t length) : buffer_(std::max<size_t>(length, 1), 0.0f) {}
  float Read() const { return buffer_[index_]; }
  void Write(float value) {
    buffer_[index_] = value;
    if (++index_ == buffer_.size()) index_ = 0;
  }

 private:
  std::vector<float> buffer_;
  size_t index_ = 0;
};

class DampedComb {
 public:
  DampedComb(size_t length, float feedback, float damping) : line_(length), feedback_(feedback), damping_(damping) {}
  float Process(float input) {
    const float output = line_.Read();
    // A one-pole low-pass inside the loop makes the high notes die sooner on each pass. Its
    // weights add up to 1, so `feedback` alone sets how long the lows last.
    filtered_ = output * (1.0f - damping_) + filtered_ * damping_;
    line_.Write(input + filtered_ * feedback_);
    return output;
  }

 private:
  DelayLine line_;
  float feedback_, damping_;
  float filtered_ = 0.0f;
};

class AllPass {
 public:
  explicit AllPass(size_t length) : line_(length) {}
  float Process(float input) {
    const float delayed = line_.Read();
    // Half of each echo goes round again, so a single impulse of 1 comes out as -1, then 1, 0.5,
    // 0.25 at each delay.
    line_.Write(input + delayed * 0.5f);
    return delayed - input;
  }

 private:
  DelayLine line_;
};

// One side of the reverb; `spread` lengthens every delay to decorrelate the sides.
class ReverbSide {
 public:
  ReverbSide(const ReverbSettings& settings, size_t spread) {
    // Mutually prime lengths at 44.1 kHz, scaled to our rate.
    static constexpr std::array<size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<size_t, 4> kAllPasses = {556, 441, 341, 225};
    const double scale = kSampleRate / 44100.0;
    // A room of 0 gives 0.7 and 1 gives 0.98. Above about 1.07 the feedback would reach 1 and the
    // tail would no longer die away.
    const float feedback = static_cast<float>(0.7 + 0.28 * settings.room);
    const float damping = static_cast<float>(settings.damping * 0.4);
    // At 48 kHz, for example, 1116 would become 1214 samples.
    for (size_t length : kCombs) combs_.emplace_back(static_cast<size_t>((length + spread) * scale), feedback, damping);
    for (size_t length : kAllPasses) allPasses_.emplace_back(static_cast<size_t>((length + spread) * scale));
  }
  float Process(float input) {
    float sum = 0.0f;
    for (DampedComb& comb : combs_) sum += comb.Process(input);
    for (AllPass& pass : allPasses_) sum = pass.Process(sum);
    return sum;
  }

 private:
  std::vector<DampedComb> combs_;
  std::vector<AllPass> allPasses_;
};

}  // namespace

StereoBuffer Reverb(const StereoBuffer& in, const ReverbSettings& settings) {
  ReverbSide left(settings, 0), right(settings, 23);
  StereoBuffer out(in.Frames());
  // Eight combs with strong feedback add up to far more than their input, so the input goes in
  // very quietly.
  constexpr float kInputGain = 0.015f;
  for (size_t i = 0; i < in.Frames(); ++i) {
    const float input = (in.left[i] + in.right[i]) * kInputGain;
    out.left[i] = left.Process(input);
    out.right[i] = right.Process(input);
  }
  return out;
}

StereoBuffer PingPongDelay(const StereoBuffer& in, double delaySeconds, double feedback) {
  const size_t length = static_cast<size_t>(SecondsToFrame(delaySeconds));
  DelayLine left(length), right(length);
  OnePole darkenLeft, darkenRight;
  darkenLeft.SetCutoff(3500.0);
  darkenRight.SetCutoff(3500.0);
  const float gain = static_cast<float>(feedback);
  StereoBuffer out(in.Frames());
  for (size_t i = 0; i < in.Frames(); ++i) {
    const float fromLeft = left.Read(), fromRight = right.Read();
    out.left[i] = fromLeft;
    out.right[i] = fromRight;
    // Only the left line takes the input, and each line feeds the other. Echoes come out left
    // after one delay, right after two at `feedback`, left after three at its square, darker each
    // time.
    left.Write(0.5f * (in.left[i] + in.right[i]) + darkenRight.Process(fromRight) * gain);
    right.Write(darkenLeft.Process(fromLeft) * gain);
  }
  return out;
}

void DuckUnderKicks(StereoBuffer& buffer, const HitList& kicks, double depth, double recover) {
  std::vector<double> starts;
  for (const Hit& kick : kicks) starts.push_back(kick.start);
  // The loop below moves through the kicks once and never goes back, so they must be in time
  // order.
  std::sort(starts.begin(), starts.end());
  constexpr double kAttack = 0.006;
  size_t next = 0;
  // Far enough in the past that the dip is 0 and the gain 1 until the first kick.
  double last = -1e9;
  for (size_t i = 0; i < buffer.Frames(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    while (next < starts.size() && starts[next] <= t) last = starts[next++];
    const double since = t - last;
    // The dip grows in a straight line over 6 ms, then recovers exponentially. At depth 0.8 the
    // gain is 0.6 after 3 ms, 0.2 after 6 ms and about 0.71 one `recover` later.
    const double dip = since < kAttack ? since / kAttack : std::exp(-(since - kAttack) / recover);
    const float gain = static_cast<float>(1.0 - depth * dip);
    buffer.left[i] *= gain;
    buffer.right[i] *= gain;
  }
}
