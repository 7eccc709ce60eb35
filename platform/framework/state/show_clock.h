// show_clock.h — whether the show's clock, the global timer and the music, stands still.
//
// Two things stop it: an inactive full-screen window (FrameworkState::timePaused) and the
// person's Space (playerPaused). UpdateShowClock stops or starts the timer and pauses or
// resumes the audio output to match both, acting only on a change, so a timer that runs
// on is never started again (which would shorten the next frame's elapsed time). While
// the player runs frames of its own (playerDriving) it leaves the clock to the player,
// which calls it again when they are done.
#pragma once

void UpdateShowClock();
