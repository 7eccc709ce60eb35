// frame_clock.h — the clock the framework's timers read.
//
// By default it is the machine's monotonic clock (SDL's performance counter), steered ahead
// or back to follow the music. Under -constantframetime it is a virtual clock that moves
// only when the main loop calls AdvanceFrameClock once per frame, by exactly the step, so
// a run's times repeat exactly and do not depend on how fast the machine renders. It does
// not sleep or pace frames.
#pragma once

// A step of 0 goes back to the real clock. The virtual clock starts at 0.
void UseConstantFrameTime(double step);
double ConstantFrameTime();

// The virtual clock's count of steps; setting it moves the clock to ticks * step, so the
// player can run the show's frames again on exactly the times they had. Switch clocks or
// move the count only while the global timer is stopped: its Start carries its time over.
long long FrameClockTicks();
void SetFrameClockTicks(long long ticks);

void AdvanceFrameClock();
double FrameClockNow();

// The real clock moved by `seconds` from the machine's (the show's clock follows the
// music heard, heard_clock.h). No reading is ever earlier than the one before it: a clock
// moved back stands still, FrameClockBehind seconds behind its last reading, until the
// machine's clock has caught up. No effect on the virtual clock.
void SteerFrameClock(double seconds);
double FrameClockBehind();
