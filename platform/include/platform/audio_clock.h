// audio_clock.h — how the framework drives the audio layer's clock.
//
// With a real audio device the streams play on the device's clock, and the framework's
// clock follows the soundtrack as heard (AudioHeardSoundtrackSeconds). With none, or when
// the framework runs on a constant frame time (tests, captures, stills, -start's run to
// its second, seeks), the streams run on a virtual clock instead: their positions advance
// only when the framework advances the clock, so the spectrum at a given time is the same
// on every run.
#pragma once

#include <optional>

// Use the virtual clock even if an audio device could be opened (before BASS_Init: none is
// opened; later: the device closes at once, dropping what it held).
void AudioUseVirtualClock(bool enabled);
bool AudioIsOnVirtualClock();

// Advances every playing stream on the virtual clock by `seconds` (no effect otherwise).
void AudioAdvanceVirtualClock(double seconds);

// Pauses and resumes all output together with the framework's time (inactive window).
void AudioSetPaused(bool paused);

// Where the program's soundtrack (program_facts.h) is heard now, in seconds of the file,
// while it plays on a device: what the device played, less what it still holds. None on
// the virtual clock, while paused, or while the soundtrack is not playing.
std::optional<double> AudioHeardSoundtrackSeconds();
