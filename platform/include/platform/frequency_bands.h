// frequency_bands.h — the 256-band magnitude spectrum the audio layer hands to the show.
//
// ComputeSpectrum512(frames, out) takes 512 interleaved 16-bit stereo sample frames,
// mixes them to mono as (L + R) / 2 scaled to [-1, 1], applies a periodic Hann window
// w[n] = 0.5 - 0.5 cos(2 pi n / 512), takes the real FFT and writes out[k] = |X_k| * 2 / 256
// for k = 0..255. A full-scale sine at bin k's centre frequency (k * rate / 512 Hz) reads
// about 1.0 in bin k; silence reads 0. BASS_ChannelGetData(..., BASS_DATA_FFT512) is this
// function applied to the 512 frames the listener hears now, so tools and tests that call
// it directly get exactly the numbers the show sees.
//
// It does not choose the frames, pad, or know about streams; callers hand it whole windows.
#pragma once

#include <cstdint>

inline constexpr int kSpectrumWindowFrames = 512;
inline constexpr int kSpectrumBins = 256;

void ComputeSpectrum512(const int16_t* stereoFrames, float out[kSpectrumBins]);
