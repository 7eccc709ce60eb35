/*
 * Plays the loading and main music through one BASS output opened on the DXUT window, so
 * InitSoundtrack needs that window to exist, and BASS_Free ends both streams along with the
 * output.
 */
#include "audio/soundtrack.h"

#include <DXUT.h>

HSTREAM g_hMusic = 0;
HSTREAM g_hLoadingMusic = 0;
float g_fSpectrum[256] = {};

void InitSoundtrack() {
  BASS_Init(-1, 48000, 0, DXUTGetHWND(), nullptr);
  g_hMusic = BASS_StreamCreateFile(FALSE, kMusicFile, 0, 0, BASS_STREAM_PRESCAN);
  g_hLoadingMusic = BASS_StreamCreateFile(FALSE, "data\\loading.mp3", 0, 0, BASS_SAMPLE_LOOP);
}

void StartLoadingMusic() {
  BASS_ChannelPlay(g_hLoadingMusic, FALSE);
  BASS_ChannelSetPosition(g_hLoadingMusic, 0);
}

void StartMainMusic() {
  BASS_ChannelPause(g_hLoadingMusic);
  BASS_ChannelPlay(g_hMusic, FALSE);
  BASS_ChannelSetPosition(g_hMusic, 0);
}

void RewindMainMusic() {
  BASS_ChannelStop(g_hMusic);
  BASS_ChannelSetPosition(g_hMusic, 0);
}

void ReadSpectrum() {
  // A 512-sample FFT returns 256 float magnitudes, exactly the length of g_fSpectrum; a larger FFT
  // flag would write past its end.
  BASS_ChannelGetData(g_hMusic, g_fSpectrum, BASS_DATA_FFT512);
}

void FreeSoundtrack() {
  BASS_Free();
}
