// heard_clock.h — the show's clock follows the music as it is heard.
//
// While the program's soundtrack plays on a real device, the global timer is steered to
// where the soundtrack is heard (audio_clock.h: what the device played, less what it still
// holds), plus the time a frame takes from reading the clock to its Present (the lead), so
// a frame is on screen while its own second of music sounds. The rules: time never runs
// backwards; a longer lead (frames slower two in a row) moves the clock forward at once; a
// difference under two frames is slewed away over a second, frames running meanwhile; a
// larger one is taken at once, as a short seek: ahead, the clock jumps; behind (a stalled
// device, the sound not yet through the device after a start, a seek or a resume), the
// clock stands and no frame runs until the music has caught up, and it is kept on the
// music meanwhile, so it goes on from the music itself. A device that stays stalled
// longer than a second is let go: the clock runs on its own until the music moves again.
//
// The main loop calls FollowHeardMusic before each frame reads the clock, and
// HeardFramePresented after the frame's Present. With QUELLBRIGHT_AV_LOG=FILE every
// presented show frame adds a line to FILE: the machine's monotonic clock (CLOCK_MONOTONIC,
// seconds), the frame's show time and the soundtrack heard at that moment (or "-"), for
// bench/av_sync.sh. On the virtual clock (no device, -constantframetime, captures, stills)
// it changes nothing.
#pragma once

// False when the clock stands waiting for the music: the main loop runs no frame then.
bool FollowHeardMusic();
void HeardFramePresented(double showTime);
