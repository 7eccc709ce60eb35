// CDXUTTimer over the frame clock, and the framework's global timer.
#include <DXUT.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "frame_clock.h"
#include "framework_state.h"

namespace {

struct ClockState {
  double step = 0;
  long long ticks = 0;  // virtual clock: frames advanced; the time is ticks * step
  // Real clock: how far it is moved from the machine's, and its latest reading.
  double steer = 0;
  double lastReading = -HUGE_VAL;
};

double MachineSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

ClockState& Clock() {
  static ClockState clock;
  return clock;
}

}  // namespace

void UseConstantFrameTime(double step) {
  Clock() = ClockState{step, 0};
}
double ConstantFrameTime() {
  return Clock().step;
}

long long FrameClockTicks() {
  return Clock().ticks;
}
void SetFrameClockTicks(long long ticks) {
  Clock().ticks = ticks;
}

void AdvanceFrameClock() {
  if (Clock().step > 0) ++Clock().ticks;
}

void SteerFrameClock(double seconds) {
  if (Clock().step == 0) Clock().steer += seconds;
}

double FrameClockBehind() {
  const ClockState& clock = Clock();
  return clock.step > 0 ? 0.0 : std::max(0.0, clock.lastReading - (MachineSeconds() + clock.steer));
}

double FrameClockNow() {
  ClockState& clock = Clock();
  if (clock.step > 0) return static_cast<double>(clock.ticks) * clock.step;
  clock.lastReading = std::max(clock.lastReading, MachineSeconds() + clock.steer);
  return clock.lastReading;
}

CDXUTTimer::CDXUTTimer() : m_bTimerStopped(true), m_fBaseTime(0), m_fLastElapsedTime(0), m_fStopTime(0) {}

// The times already measured for this frame stay; the next measurement counts from here.
void CDXUTTimer::Reset() {
  double now = FrameClockNow();
  m_fBaseTime = now;
  m_fLastElapsedTime = now;
  m_fStopTime = 0;
  m_bTimerStopped = false;
  FrameworkState& state = Framework();
  if (this == DXUTGetGlobalTimer() && state.inFrame && state.showStartFrame < 0)
    state.showStartFrame = state.frameIndex;
}

void CDXUTTimer::Start() {
  double now = FrameClockNow();
  if (m_bTimerStopped) m_fBaseTime += now - m_fStopTime;
  m_fStopTime = 0;
  m_fLastElapsedTime = now;
  m_bTimerStopped = false;
}

void CDXUTTimer::Stop() {
  if (m_bTimerStopped) return;
  double now = FrameClockNow();
  m_fStopTime = now;
  m_fLastElapsedTime = now;
  m_bTimerStopped = true;
}

void CDXUTTimer::HoldAt(double time) {
  Stop();
  m_fStopTime = m_fBaseTime + time;
  m_fLastElapsedTime = m_fStopTime;
}

// Moves a stopped timer on by a tenth of a second.
void CDXUTTimer::Advance() {
  m_fStopTime += 0.1;
}

double CDXUTTimer::GetAbsoluteTime() {
  return FrameClockNow();
}

double CDXUTTimer::GetTime() {
  return (m_bTimerStopped ? m_fStopTime : FrameClockNow()) - m_fBaseTime;
}

float CDXUTTimer::GetElapsedTime() {
  double now = m_bTimerStopped ? m_fStopTime : FrameClockNow();
  double elapsed = now - m_fLastElapsedTime;
  m_fLastElapsedTime = now;
  return elapsed < 0 ? 0.0f : static_cast<float>(elapsed);
}

CDXUTTimer* DXUTGetGlobalTimer() {
  static CDXUTTimer timer;
  return &timer;
}
