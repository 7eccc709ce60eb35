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
constexpr double kLeadSmoothing = 0.2;     // weight of the newest frame's lead

struct Following {
  bool on = false;
  double lastFollowed = 0;  // machine seconds of the last steering
  double heard = 0;         // the soundtrack's heard second then
  double heardMoved = 0;    // machine seconds when it last moved
  double frameBegan = -1;   // machine seconds the running frame read the clock
  double lead = 0;          // seconds from reading the clock to Present, smoothed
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
    return true;
  }
  if (!g_follow.on || *heard != g_follow.heard) g_follow.heardMoved = now;
  const double sinceLast = g_follow.on ? now - g_follow.lastFollowed : 0.0;
  g_follow.on = true;
  g_follow.lastFollowed = now;
  g_follow.heard = *heard;
  if (now - g_follow.heardMoved > kLongestStall) {
    SteerFrameClock(FrameClockBehind());
    g_follow.frameBegan = now;
    return true;
  }
  // The clock as it would read if nothing held it.
  const double shown = timer->GetTime() - FrameClockBehind();
  const double difference = *heard + g_follow.lead - shown;
  if (std::fabs(difference) < kSlewLimit)
    SteerFrameClock(difference * std::min(1.0, sinceLast / kSlewSeconds));
  else
    SteerFrameClock(difference);
  const bool runs = FrameClockBehind() <= 0.0;
  if (runs) g_follow.frameBegan = now;
  return runs;
}

void HeardFramePresented(double showTime) {
  const double now = MachineSeconds();
  if (g_follow.on && g_follow.frameBegan >= 0) {
    const double lead = now - g_follow.frameBegan;
    g_follow.lead += kLeadSmoothing * (std::min(lead, kSlewSeconds) - g_follow.lead);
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
