// patterns.h — the sequencer: puts notes and hits on a beat grid.
//
// Every helper fills events from beat `from` up to (not including) beat `to`, counting its
// pattern from `from`, so a pattern restarts cleanly at each section however the section
// falls within a bar. Chord progressions advance every `beatsPerChord` beats and wrap. A
// Shape maps a beat to a value (velocity or filter brightness), for builds and fades.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "score.h"

struct Chord {
  int bass;                // root in the bass register (MIDI)
  std::array<int, 4> pad;  // the pad's voicing (MIDI)
};
using Progression = std::vector<Chord>;

// A note of a written melody, relative to where the phrase is placed.
struct PhraseNote {
  double beat, length;
  int midi;
};
using Phrase = std::vector<PhraseNote>;

// One step of a repeating bass figure within a beat: offset and length in beats, and
// octaves above the chord's bass root.
struct BassStep {
  double beat, length;
  int octave;
};

using Shape = std::function<float(double beat)>;
inline Shape Constant(float value) {
  return [value](double) { return value; };
}
// Linear from `fromValue` at `fromBeat` to `toValue` at `toBeat`, held beyond both ends.
Shape Ramp(double fromBeat, float fromValue, double toBeat, float toValue);

struct Span {
  double from, to;  // beats
};

// Hits every `step` beats, the first `offset` beats after span.from, with velocities
// taken in turn from `accents`.
void AddHits(HitList& hits, const Tempo& tempo, Span span, double step, double offset,
             const std::vector<float>& accents, float pan = 0.0f);
void AddChords(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
               int transpose, const Shape& velocity, const Shape& brightness);
// Chord tones in the order of `order` (indices into the voicing), one every `step` beats.
void AddArpeggio(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
                 const std::vector<int>& order, double step, int transpose, const Shape& velocity,
                 const Shape& brightness);
// The figure `steps` in every beat, on the current chord's root.
void AddBassline(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
                 const std::vector<BassStep>& steps, const Shape& velocity, const Shape& brightness);
// The phrase placed at span.from, repeated until span.to; notes pan slightly by pitch.
void AddPhrase(NoteList& notes, const Tempo& tempo, Span span, const Phrase& phrase, double phraseBeats, int transpose,
               const Shape& velocity, const Shape& brightness);
