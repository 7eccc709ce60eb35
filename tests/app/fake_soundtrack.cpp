/*
 * Replaces the audio with functions that only note their own name in the log a test has chosen,
 * and defines the stream handles and spectrum that other code links against.
 */
#include "fake_soundtrack.h"

#include "audio/soundtrack.h"

HSTREAM g_hMusic = 0;
HSTREAM g_hLoadingMusic = 0;
float g_fSpectrum[256] = {};

CallLog*& SoundtrackLog() {
  static CallLog* log = nullptr;
  return log;
}

namespace {
void Note(const char* call) {
  if (SoundtrackLog()) SoundtrackLog()->Add(call);
}
}  // namespace

void InitSoundtrack() {
  Note("InitSoundtrack()");
}
void StartLoadingMusic() {
  Note("StartLoadingMusic()");
}
void StartMainMusic() {
  Note("StartMainMusic()");
}
void RewindMainMusic() {
  Note("RewindMainMusic()");
}
void ReadSpectrum() {
  Note("ReadSpectrum()");
}
void FreeSoundtrack() {
  Note("FreeSoundtrack()");
}
