#include "mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "effects.h"
#include "filters.h"
#include "voices.h"

namespace {

// Relative levels of the parts, and how much of each goes to the reverb and the delay.
struct PartLevels {
  float bus, reverb, delay;
};

void ApplyFade(StereoBuffer& mix, const std::vector<GainPoint>& fade) {
  if (fade.empty()) return;
  size_t segment = 0;
  for (size_t i = 0; i < mix.Frames(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    while (segment + 1 < fade.size() && fade[segment + 1].seconds <= t) ++segment;
    float gain = fade[segment].gain;
    if (t < fade.front().seconds) {
      gain = fade.front().gain;
    } else if (segment + 1 < fade.size()) {
      const GainPoint& a = fade[segment];
      const GainPoint& b = fade[segment + 1];
      gain = static_cast<float>(a.gain + (b.gain - a.gain) * (t - a.seconds) / (b.seconds - a.seconds));
    }
    mix.left[i] *= gain;
    mix.right[i] *= gain;
  }
}

// Takes out rumble below the kick's body; the limiter should not spend headroom on it.
void HighPass(StereoBuffer& mix, double hz) {
  Svf left, right;
  left.SetCutoff(hz);
  right.SetCutoff(hz);
  for (size_t i = 0; i < mix.Frames(); ++i) {
    mix.left[i] = left.High(mix.left[i]);
    mix.right[i] = right.High(mix.right[i]);
  }
}

// The parts render on worker threads and are mixed in the order they were added, so the
// sum is the same whatever the number of cores.
class Buses {
 public:
  explicit Buses(size_t frames) : drums(frames), bass(frames), music(frames), reverb_(frames), delay_(frames) {}

  // Renders one part on its own and sends it where `levels` say.
  void Add(StereoBuffer& bus, const PartLevels& levels, std::function<void(StereoBuffer&)> render) {
    parts_.push_back({&bus, levels, std::move(render)});
  }

  StereoBuffer Finish(const MixSettings& settings, const HitList& allKicks) {
    RenderParts();
    DuckUnderKicks(bass, allKicks, settings.bassDuck, 0.11);
    DuckUnderKicks(music, allKicks, settings.musicDuck, 0.16);
    const StereoBuffer echoes = PingPongDelay(delay_, settings.tempo.Seconds(settings.delayBeats), 0.38);
    reverb_.Mix(echoes, 0.5f);
    const StereoBuffer room = Reverb(reverb_, ReverbSettings{settings.reverbRoom, 0.45});
    StereoBuffer mix(drums.Frames());
    for (size_t i = 0; i < mix.Frames(); ++i) {
      mix.left[i] = drums.left[i] + bass.left[i] + music.left[i] + echoes.left[i] + room.left[i];
      mix.right[i] = drums.right[i] + bass.right[i] + music.right[i] + echoes.right[i] + room.right[i];
    }
    return mix;
  }

  StereoBuffer drums, bass, music;

 private:
  struct Part {
    StereoBuffer* bus;
    PartLevels levels;
    std::function<void(StereoBuffer&)> render;
  };

  // Workers take the parts in turn; every part keeps its own buffer until all are done.
  void RenderParts() {
    std::vector<StereoBuffer> rendered(parts_.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
      for (size_t i = next++; i < parts_.size(); i = next++) {
        rendered[i] = StereoBuffer(drums.Frames());
        parts_[i].render(rendered[i]);
      }
    };
    std::vector<std::thread> workers;
    const unsigned width = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < width; ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    for (size_t i = 0; i < parts_.size(); ++i) Send(parts_[i], rendered[i]);
  }

  // One pass over the part for all three destinations: the mix is bound by memory, not sums.
  void Send(const Part& part, const StereoBuffer& rendered) {
    StereoBuffer& bus = *part.bus;
    const PartLevels& to = part.levels;
    for (size_t i = 0; i < rendered.Frames(); ++i) {
      const float left = rendered.left[i], right = rendered.right[i];
      bus.left[i] += left * to.bus;
      bus.right[i] += right * to.bus;
      reverb_.left[i] += left * to.reverb;
      reverb_.right[i] += right * to.reverb;
      delay_.left[i] += left * to.delay;
      delay_.right[i] += right * to.delay;
    }
  }

  std::vector<Part> parts_;
  StereoBuffer reverb_, delay_;
};

}  // namespace

StereoBuffer MixScore(const SongScore& score, const MixSettings& settings) {
  Buses buses(static_cast<size_t>(SecondsToFrame(score.seconds)));
  // Longest first, so the workers finish together.
  buses.Add(buses.music, {0.8f, 0.35f, 0.0f}, [&](StereoBuffer& out) { RenderPad(score.pad, out); });
  buses.Add(buses.drums, {0.45f, 0.0f, 0.0f}, [&](StereoBuffer& out) {
    RenderKicks(score.kicks, settings.kick, out);
    RenderKicks(score.pulseKicks, settings.pulseKick, out);
  });
  buses.Add(buses.drums, {0.22f, 0.0f, 0.0f}, [&](StereoBuffer& out) { RenderHats(score.hats, 0.045, out); });
  buses.Add(buses.music, {0.4f, 0.5f, 0.2f}, [&](StereoBuffer& out) { RenderBell(score.bell, out); });
  buses.Add(buses.music, {0.45f, 0.15f, 0.35f}, [&](StereoBuffer& out) { RenderPluck(score.pluck, out); });
  buses.Add(buses.music, {1.4f, 0.3f, 0.3f}, [&](StereoBuffer& out) { RenderLead(score.lead, out); });
  buses.Add(buses.bass, {0.45f, 0.0f, 0.0f}, [&](StereoBuffer& out) { RenderBass(score.bass, out); });
  buses.Add(buses.drums, {0.09f, 0.1f, 0.0f}, [&](StereoBuffer& out) { RenderHats(score.openHats, 0.22, out); });
  buses.Add(buses.drums, {0.22f, 0.3f, 0.0f}, [&](StereoBuffer& out) { RenderCrashes(score.crashes, out); });
  buses.Add(buses.drums, {0.3f, 0.25f, 0.0f}, [&](StereoBuffer& out) { RenderSnares(score.snares, out); });
  buses.Add(buses.drums, {0.64f, 0.35f, 0.0f}, [&](StereoBuffer& out) { RenderClaps(score.claps, out); });
  buses.Add(buses.drums, {0.2f, 0.1f, 0.0f}, [&](StereoBuffer& out) { RenderShakers(score.shakers, out); });
  buses.Add(buses.drums, {0.08f, 0.1f, 0.0f}, [&](StereoBuffer& out) { RenderTicks(score.ticks, out); });
  buses.Add(buses.drums, {0.18f, 0.4f, 0.0f}, [&](StereoBuffer& out) {
    for (const Riser& riser : score.risers) RenderRiser(riser.start, riser.length, riser.level, out);
  });

  HitList allKicks = score.kicks;
  allKicks.insert(allKicks.end(), score.pulseKicks.begin(), score.pulseKicks.end());
  StereoBuffer mix = buses.Finish(settings, allKicks);
  HighPass(mix, 28.0);
  ApplyFade(mix, score.fade);
  return mix;
}
