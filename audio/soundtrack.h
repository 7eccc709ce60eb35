// soundtrack.h — the show's two music streams and the spectrum it reads every frame.
//
// InitSoundtrack once at start-up (audio output, "data\music.mp3" pre-scanned, the looping
// "data\loading.mp3"); StartLoadingMusic in the first loader frame; StartMainMusic in the
// first frame of the scene dispatch, right after the timer restarts, so the music's position
// 0 is t = 0; ReadSpectrum in every OnFrameUpdate; FreeSoundtrack once, after the main loop.
// RewindMainMusic stops the main music at position 0, as it stands before the show's first
// frame, for a player that starts the show over.
//
// No result is checked: with no device or a missing file the handles are 0, the calls on
// them fail harmlessly and g_fSpectrum stays as the library leaves it (zeros if never written).
#pragma once

#include <bass.h>

inline constexpr char kMusicFile[] = "data\\music.mp3";  // the main music, pre-scanned

extern HSTREAM g_hMusic;
extern HSTREAM g_hLoadingMusic;
extern float g_fSpectrum[256];

void InitSoundtrack();
void StartLoadingMusic();
void StartMainMusic();
void RewindMainMusic();
void ReadSpectrum();
void FreeSoundtrack();
