// output.h — where the streams go: an SDL2 audio device, or the virtual clock.
//
// OpenOutput(device, rate) opens the default device at `rate` and mixes every playing stream
// of the stream table into it on SDL's audio thread. When no usable device can be opened
// (no driver, only SDL's dummy driver) it says so in one line and runs on the virtual clock;
// so it does when the framework asked for the virtual clock (audio_clock.h), or for device 0,
// the library's "no sound" device. On the virtual clock nothing reaches a device and a
// stream's position moves only with AudioAdvanceVirtualClock.
//
// HeardFrame tells which frame of a stream the listener hears now: on the virtual clock its
// position; on a device the mix position less what the device still holds. Through a sound
// server that says how much it holds (sound_server_latency.h) that is its figure, asked
// at the start of a mix every 0.5 s and good to a fraction of a millisecond; otherwise an
// estimate of two buffers, good to a fraction of one.
// This module does not decode, seek or compute spectra.
#pragma once

#include <cstdint>

#include "stream.h"

void OpenOutput(int device, int rate);
void CloseOutput();
bool OutputIsOpen();
int OutputRate();
bool OutputIsPaused();

uint64_t HeardFrame(const Stream& stream);

// Returns once the audio thread is not inside a mix that may have seen an unpublished stream.
void WaitForMixerToLetGo();
