#include "heard_clock.h"

#include <DXUT.h>
#include <SDL.h>
#include <platform/audio_clock.h>
#include <platform/report.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "frame_clock.h"

namespace {

constexpr double kSlewLimit = 2.0 / 60.0;  // two frames at 60 a second
constexpr double kSlewSeconds = 1.0;       // a small difference is gone after this
constexpr double kLongestStall = 1.0;      // a device silent longer is let go
constexpr double kLeadSmoothing = 0.2;     // weight of the newest frame's lead, when it is shorter

struct Following {
  bool on = false;
  double lastFollowed = 0;  // machine seconds of the last steering
  double heard = 0;         // the soundtrack's heard second then
  double heardMoved = 0;    // machine seconds when it last moved
  double frameBegan = -1;   // machine seconds the running frame read the clock
  double lead = 0;          // seconds from reading the clock to Present (see FrameLead)
  double lastMeasured = 0;  // the last frame's own lead
  double leadSteered = 0;   // the lead as the clock was last steered to it
  bool waiting = false;     // the clock stands for music far behind: no frame runs
  FILE* log = nullptr;
  bool logOpened = false;
};

Following g_follow;

double MachineSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

FILE* AvLog() {
  if (!g_follow.logOpened) {
    g_follow.logOpened = true;
    if (const char* path = std::getenv("QUELLBRIGHT_AV_LOG")) {
      g_follow.log = std::fopen(path, "w");
      if (!g_follow.log) Report(path, "cannot be written; no picture and sound log");
    }
  }
  return g_follow.log;
}

// The lead after a frame that took `measured` from reading the clock to Present, the one
// before it `before`: smoothed, except that frames slower two in a row are believed at once
// (a new scene costs more from its first frames on), while one slow frame alone (a program
// built at first use, a hiccup of the machine) moves it only by the smoothing's share.
double FrameLead(double lead, double measured, double before) {
  return std::max(lead + kLeadSmoothing * (measured - lead), std::min(measured, before));
}

}  // namespace

bool FollowHeardMusic() {
  CDXUTTimer* timer = DXUTGetGlobalTimer();
  const std::optional<double> heard =
      ConstantFrameTime() > 0 || timer->IsStopped() ? std::nullopt : AudioHeardSoundtrackSeconds();
  const double now = MachineSeconds();
  if (!heard) {
    // Nothing to follow: whatever wait was set is over.
    SteerFrameClock(FrameClockBehind());
    g_follow.on = false;
    g_follow.waiting = false;
    return true;
  }
  if (!g_follow.on || *heard != g_follow.heard) g_follow.heardMoved = now;
  const double sinceLast = g_follow.on ? now - g_follow.lastFollowed : 0.0;
  g_follow.on = true;
  g_follow.lastFollowed = now;
  g_follow.heard = *heard;
  if (now - g_follow.heardMoved > kLongestStall) {
    SteerFrameClock(FrameClockBehind());
    g_follow.waiting = false;
    g_follow.frameBegan = now;
    return true;
  }
  // The clock as it would read if nothing held it.
  const double shown = timer->GetTime() - FrameClockBehind();
  double difference = *heard + g_follow.lead - shown;
  // A longer lead is no error of the clock but frames that take longer to reach the screen:
  // as far as it moves the clock forward it is taken at once, not slewed.
  const double leadRise = std::clamp(g_follow.lead - g_follow.leadSteered, 0.0, std::max(0.0, difference));
  g_follow.leadSteered = g_follow.lead;
  SteerFrameClock(leadRise);
  difference -= leadRise;
  if (g_follow.waiting) {
    // Standing, the clock is kept on the music, and goes on from it once it has passed.
    SteerFrameClock(difference);
  } else if (std::fabs(difference) < kSlewLimit) {
    SteerFrameClock(difference * std::min(1.0, sinceLast / kSlewSeconds));
  } else {
    SteerFrameClock(difference);
    if (difference < 0) g_follow.waiting = true;
  }
  // Only a wait for the music holds the frames, until the clock moves again; a slewed step
  // back only holds the clock for a moment.
  if (FrameClockBehind() <= 0.0) g_follow.waiting = false;
  const bool runs = !g_follow.waiting;
  if (runs) g_follow.frameBegan = now;
  return runs;
}

void HeardFramePresented(double showTime) {
  const double now = MachineSeconds();
  if (g_follow.on && g_follow.frameBegan >= 0) {
    const double measured = std::min(now - g_follow.frameBegan, kSlewSeconds);
    g_follow.lead = FrameLead(g_follow.lead, measured, g_follow.lastMeasured);
    g_follow.lastMeasured = measured;
  }
  g_follow.frameBegan = -1;
  if (FILE* log = AvLog()) {
    const std::optional<double> heard = AudioHeardSoundtrackSeconds();
    if (heard)
      std::fprintf(log, "%.6f %.6f %.6f\n", MonotonicSeconds(), showTime, *heard);
    else
      std::fprintf(log, "%.6f %.6f -\n", MonotonicSeconds(), showTime);
    std::fflush(log);
  }
}
