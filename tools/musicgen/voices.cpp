#include "voices.h"

#include <array>
#include <cmath>

#include "envelope.h"
#include "filters.h"
#include "oscillators.h"
#include "render_events.h"

namespace {

// The cutoff of the enveloped filters is refreshed this often (in frames): tan() per sample
// costs more than the sweep gains from it.
constexpr int kControlFrames = 16;

// Plays every note through a voice made for it, shaped by the instrument's envelope.
template <class MakeVoice>
void RenderNotes(const NoteList& notes, const Adsr& adsr, float gain, StereoBuffer& out, MakeVoice makeVoice) {
  RenderEvents(
      notes, [&](const Note& note) { return adsr.Duration(note.length); },
      [&](const Note& note, double t) { return gain * adsr.Level(t, note.length); }, out, makeVoice);
}

}  // namespace

void RenderPad(const NoteList& notes, StereoBuffer& out) {
  static constexpr std::array<double, 5> kDetuneCents = {-14.0, -6.0, 0.0, 6.0, 14.0};
  static constexpr std::array<float, 5> kSpread = {-0.85f, -0.4f, 0.0f, 0.4f, 0.85f};
  const Adsr adsr{0.35, 0.9, 0.75, 0.35};
  RenderNotes(notes, adsr, 0.05f, out, [](const Note& note, uint32_t seed) {
    Noise random(seed);
    std::array<Saw, 5> saws;
    std::array<double, 5> hz;
    for (size_t v = 0; v < saws.size(); ++v) {
      saws[v] = Saw(random.Unit());
      hz[v] = MidiToHz(note.midi + kDetuneCents[v] / 100.0);
    }
    Svf left, right;
    const double cutoff = 250.0 + 5200.0 * note.brightness * note.brightness;
    left.SetCutoff(cutoff, 0.15);
    right.SetCutoff(cutoff, 0.15);
    return [=](long, double) mutable {
      float l = 0.0f, r = 0.0f;
      for (size_t v = 0; v < saws.size(); ++v) {
        const float s = saws[v].Next(hz[v]);
        l += s * (1.0f - kSpread[v]) * 0.5f;
        r += s * (1.0f + kSpread[v]) * 0.5f;
      }
      return StereoSample{left.Low(l), right.Low(r)};
    };
  });
}

void RenderBass(const NoteList& notes, StereoBuffer& out) {
  const Adsr adsr{0.003, 0.25, 0.8, 0.04};
  RenderNotes(notes, adsr, 0.5f, out, [](const Note& note, uint32_t) {
    // Every voice of a pitch starts where a tone running since 0 s would be, so a held
    // note and the short notes over it on the same pitch add instead of cancelling. The
    // saw runs half a cycle on, where its fundamental is in phase with the sine's.
    const double hz = MidiToHz(note.midi);
    const double phase = std::fmod(hz * note.start, 1.0);
    Saw saw(std::fmod(phase + 0.5, 1.0));
    Sine sub(phase);
    Svf filter, bite;
    // A formant near 2.9 kHz gives the bright basses their snarl.
    bite.SetCutoff(2906.0, 0.8);
    const double brightness = note.brightness;
    const float snarl = static_cast<float>(4.0 * brightness * brightness);
    return [=](long frame, double t) mutable {
      if (frame % kControlFrames == 0) {
        filter.SetCutoff(90.0 + brightness * (280.0 + 2400.0 * std::exp(-t / 0.1)), 0.35);
      }
      const float raw = saw.Next(hz);
      const float tone = filter.Low(raw) * 0.8f + sub.Next(hz) * 0.6f + bite.Band(raw) * snarl;
      const float driven = std::tanh(1.6f * tone);
      return StereoSample{driven, driven};
    };
  });
}

void RenderLead(const NoteList& notes, StereoBuffer& out) {
  const Adsr adsr{0.01, 0.3, 0.6, 0.22};
  RenderNotes(notes, adsr, 0.16f, out, [](const Note& note, uint32_t seed) {
    Noise random(seed);
    Saw a(random.Unit()), b(random.Unit());
    Pulse square(random.Unit());
    Sine vibrato(0.0);
    Svf filter;
    const double brightness = note.brightness;
    const double midi = note.midi;
    return [=](long frame, double t) mutable {
      if (frame % kControlFrames == 0) {
        filter.SetCutoff(600.0 + brightness * (4200.0 + 3500.0 * std::exp(-t / 0.2)), 0.2);
      }
      const double depth = t < 0.25 ? 0.0 : std::min(1.0, (t - 0.25) * 3.0) * 0.12;
      const double hz = MidiToHz(midi + depth * vibrato.Next(5.2));
      const float tone = a.Next(hz * 1.004) + b.Next(hz * 0.996) + 0.6f * square.Next(hz * 0.5, 0.3);
      const float s = filter.Low(tone * 0.4f);
      return StereoSample{s, s};
    };
  });
}

void RenderPluck(const NoteList& notes, StereoBuffer& out) {
  const Adsr adsr{0.002, 0.2, 0.0, 0.08};
  RenderNotes(notes, adsr, 0.2f, out, [](const Note& note, uint32_t seed) {
    Noise random(seed);
    Saw saw(random.Unit());
    Pulse square(random.Unit());
    Svf filter;
    const double hz = MidiToHz(note.midi);
    const double brightness = note.brightness;
    return [=](long frame, double t) mutable {
      if (frame % kControlFrames == 0) {
        filter.SetCutoff(350.0 + brightness * 7500.0 * std::exp(-t / 0.11), 0.3);
      }
      const float s = filter.Low(0.6f * saw.Next(hz) + 0.4f * square.Next(hz * 1.002));
      return StereoSample{s, s};
    };
  });
}

void RenderBell(const NoteList& notes, StereoBuffer& out) {
  const Adsr adsr{0.002, 1.1, 0.0, 0.6};
  RenderNotes(notes, adsr, 0.22f, out, [](const Note& note, uint32_t) {
    Sine carrier(0.0), modulator(0.0), octave(0.25);
    const double hz = MidiToHz(note.midi);
    const double indexFall = std::exp(-1.0 / (0.35 * kSampleRate));
    double strike = 0.35;  // the modulation index's decaying part: bright at the strike
    return [=](long, double) mutable {
      strike *= indexFall;
      const float s =
          carrier.NextModulated(hz, (strike + 0.04) * modulator.Next(hz * 3.5)) + 0.25f * octave.Next(hz * 2.0);
      return StereoSample{s, s};
    };
  });
}
