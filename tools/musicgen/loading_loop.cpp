/*
 * Writes a short score three times over, mixes and masters the 36 s as one piece, and keeps just
 * the last 12 s. The one tempo sets both the note times and the mixer's echo spacing, so the two
 * stay in step.
 */
#include "loading_loop.h"

#include "master.h"
#include "mixer.h"
#include "patterns.h"

namespace {

const Tempo kTempo{80.0};
// Has to agree with kLoadingLoopSeconds: 16 beats at 80 a minute last 16 * 60 / 80 = 12 s. If only
// one of them changes, the cut no longer holds one whole pass.
constexpr double kLoopBeats = 16.0;
// Three passes: the third starts with the tails of the second, as every pass after the first would.
constexpr int kPasses = 3;

// Am9, Fmaj7, Cadd9, Em7.
const Progression kChords = {
    {33, {60, 64, 67, 71}}, {29, {57, 60, 64, 65}}, {36, {55, 60, 62, 64}}, {28, {55, 59, 62, 67}}};
const Phrase kTune = {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 72},  {4, 1, 69},  {5, 1, 72},  {6, 2, 76},
                      {8, 1.5, 74}, {9.5, 0.5, 72}, {10, 2, 67}, {12, 1, 71}, {13, 1, 74}, {14, 2, 71}};

SongScore ComposeLoop() {
  SongScore song;
  song.seconds = kTempo.Seconds(kLoopBeats * kPasses);
  const Span all{0, kLoopBeats * kPasses};
  AddChords(song.pad, kTempo, all, kChords, 4, 0, Constant(0.9f), Constant(0.3f));
  AddBassline(song.bass, kTempo, all, kChords, 4, {{0.0, 0.9, 1}}, Constant(0.35f), Constant(0.05f));
  AddPhrase(song.bell, kTempo, all, kTune, kLoopBeats, 12, Constant(0.8f), Constant(0.5f));
  AddArpeggio(song.pluck, kTempo, all, kChords, 4, {0, 2, 1, 3}, 0.5, 12, Constant(0.35f), Constant(0.25f));
  AddHits(song.shakers, kTempo, all, 0.5, 0.0, {0.25f, 0.45f}, 0.3f);
  return song;
}

}  // namespace

StereoBuffer RenderLoadingLoop() {
  MixSettings settings;
  settings.tempo = kTempo;
  settings.reverbRoom = 0.85;
  StereoBuffer passes = MixScore(ComposeLoop(), settings);
  // Mastering comes before the cut, so the limiter enters the last pass with the gain the second
  // one left.
  Master(passes, -18.0, -2.0);
  const size_t loopFrames = static_cast<size_t>(SecondsToFrame(kLoadingLoopSeconds));
  const size_t first = passes.Frames() - loopFrames;
  StereoBuffer loop;
  loop.left.assign(passes.left.begin() + static_cast<long>(first), passes.left.end());
  loop.right.assign(passes.right.begin() + static_cast<long>(first), passes.right.end());
  return loop;
}
