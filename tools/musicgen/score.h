// score.h — what the sequencer hands the instruments: notes and drum hits in seconds.
//
// A Note is one pitched event; `brightness` (0 dark .. 1 open) is the filter position the
// arrangement's automation chose when the note began, so instruments need no clock of
// their own. Hits are drum events. Beat grids convert to seconds through a Tempo.
#pragma once

#include <vector>

struct Note {
  double start = 0.0;   // seconds from the start of the track
  double length = 0.0;  // seconds the key is held
  double midi = 60.0;   // pitch, fractional allowed
  float velocity = 1.0f;
  float brightness = 0.5f;
  float pan = 0.0f;  // -1 left .. 1 right
};

struct Hit {
  double start = 0.0;
  float velocity = 1.0f;
  float pan = 0.0f;
};

using NoteList = std::vector<Note>;
using HitList = std::vector<Hit>;

struct Tempo {
  double bpm;
  double Beat() const { return 60.0 / bpm; }
  double Seconds(double beats) const { return beats * Beat(); }
};

// A noise sweep that rises to `level` over `length` seconds.
struct Riser {
  double start, length;
  float level;
};

// The master gain at a moment; the gain is linear between points and held beyond them.
struct GainPoint {
  double seconds;
  float gain;
};

// Everything one track plays, instrument by instrument, and its length.
struct SongScore {
  double seconds = 0.0;
  NoteList pad, bass, lead, pluck, bell;
  HitList kicks, pulseKicks, claps, snares, hats, openHats, ticks, shakers, crashes;
  std::vector<Riser> risers;
  std::vector<GainPoint> fade;  // empty: full level throughout
};
