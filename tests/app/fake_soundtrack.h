// fake_soundtrack.h — the soundtrack's functions for the shell's tests, without audio.
//
// Linked instead of audio/soundtrack.cpp: each call adds its name to SoundtrackLog()
// ("StartLoadingMusic()"), which a test points at its recording device's log so one log
// shows the music and the device calls in their order. Null: the calls are only counted
// nowhere. g_fSpectrum stays zero unless a test writes it.
#pragma once

#include "call_log.h"

CallLog*& SoundtrackLog();
