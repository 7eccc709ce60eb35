/*
 * Turns chords, figures and phrases given in beats into events timed in seconds, appended to the
 * caller's list. Each generator steps a beat counter through its span, looks up pitch by chord or
 * phrase, samples the velocity and brightness shapes once at the note's start, and converts
 * through the tempo last. Nothing is sorted or cleared, so calls can layer parts in one list.
 */
#include "patterns.h"

#include <algorithm>
#include <cmath>

namespace {

const Chord& ChordAt(const Progression& progression, double beatsPerChord, Span span, double beat) {
  // The 1e-9 keeps a beat that rounding left just short of a chord boundary from picking the
  // previous chord. With span.from 114 and 4 beats per chord, beat 130 gives index 4, which wraps
  // to 0 in a four-chord progression. The progression must not be empty.
  const long index = static_cast<long>(std::floor((beat - span.from) / beatsPerChord + 1e-9));
  return progression[static_cast<size_t>(index) % progression.size()];
}

Note MakeNote(const Tempo& tempo, double beat, double lengthBeats, double midi, float velocity, float brightness,
              float pan) {
  return Note{tempo.Seconds(beat), tempo.Seconds(lengthBeats), midi, velocity, brightness, pan};
}

}  // namespace

Shape Ramp(double fromBeat, float fromValue, double toBeat, float toValue) {
  return [=](double beat) {
    // The two beats must differ, or this divides by zero.
    const double x = std::clamp((beat - fromBeat) / (toBeat - fromBeat), 0.0, 1.0);
    return static_cast<float>(fromValue + (toValue - fromValue) * x);
  };
}

void AddHits(HitList& hits, const Tempo& tempo, Span span, double step, double offset,
             const std::vector<float>& accents, float pan) {
  size_t count = 0;
  // Stopping 1e-9 early prevents an extra event at span.to when repeated addition lands just below
  // it.
  for (double beat = span.from + offset; beat < span.to - 1e-9; beat += step, ++count) {
    hits.push_back(Hit{tempo.Seconds(beat), accents[count % accents.size()], pan});
  }
}

void AddChords(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
               int transpose, const Shape& velocity, const Shape& brightness) {
  for (double beat = span.from; beat < span.to - 1e-9; beat += beatsPerChord) {
    // The last chord is cut at the span's end: 57 beats of 4-beat chords finish with a 1-beat
    // chord.
    const double length = std::min(beatsPerChord, span.to - beat);
    for (int midi : ChordAt(progression, beatsPerChord, span, beat).pad) {
      notes.push_back(MakeNote(tempo, beat, length, midi + transpose, velocity(beat), brightness(beat), 0.0f));
    }
  }
}

void AddArpeggio(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
                 const std::vector<int>& order, double step, int transpose, const Shape& velocity,
                 const Shape& brightness) {
  size_t count = 0;
  for (double beat = span.from; beat < span.to - 1e-9; beat += step, ++count) {
    const Chord& chord = ChordAt(progression, beatsPerChord, span, beat);
    // The count runs on across chord changes, so the order isn't restarted; its entries must be 0
    // to 3.
    const int midi = chord.pad[static_cast<size_t>(order[count % order.size()])] + transpose;
    const float pan = (count % 2 == 0) ? -0.35f : 0.35f;
    notes.push_back(MakeNote(tempo, beat, step * 0.8, midi, velocity(beat), brightness(beat), pan));
  }
}

void AddBassline(NoteList& notes, const Tempo& tempo, Span span, const Progression& progression, double beatsPerChord,
                 const std::vector<BassStep>& steps, const Shape& velocity, const Shape& brightness) {
  // Starting on the whole beat keeps the figure on the grid when a span begins mid-beat; earlier
  // steps are skipped below.
  for (double beat = std::floor(span.from); beat < span.to - 1e-9; beat += 1.0) {
    for (const BassStep& step : steps) {
      const double at = beat + step.beat;
      if (at < span.from - 1e-9 || at >= span.to - 1e-9) continue;
      const int midi = ChordAt(progression, beatsPerChord, span, at).bass + 12 * step.octave;
      notes.push_back(MakeNote(tempo, at, step.length, midi, velocity(at), brightness(at), 0.0f));
    }
  }
}

void AddPhrase(NoteList& notes, const Tempo& tempo, Span span, const Phrase& phrase, double phraseBeats, int transpose,
               const Shape& velocity, const Shape& brightness) {
  for (double start = span.from; start < span.to - 1e-9; start += phraseBeats) {
    for (const PhraseNote& note : phrase) {
      const double at = start + note.beat;
      // Leaving the loop here relies on the phrase being sorted by beat.
      if (at >= span.to - 1e-9) break;
      const double length = std::min(note.length, span.to - at);
      // MIDI 72 sits in the centre; 84 lands at 0.24, to the right.
      const float pan = static_cast<float>((note.midi + transpose - 72) * 0.02);
      notes.push_back(MakeNote(tempo, at, length, note.midi + transpose, velocity(at), brightness(at), pan));
    }
  }
}
