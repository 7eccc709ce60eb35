#include "frame_profile.h"

#include <platform/device_control.h>
#include <platform/report.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "state/frame_clock.h"
#include "state/framework_state.h"

double FrameProfile::DrawnFrom(double second) {
  return std::max(0.0, second - kWarmUpFrames * ConstantFrameTime());
}

void FrameProfile::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!second_ || profiling_ || !device || !IsShowFrame(state) || !TimeReaches(state.time, *second_)) return;
  std::printf("Draws of the frame at %.3f s of the show\n\n", state.time);
  BeginDrawProfile(device);
  profiling_ = true;
}

bool FrameProfile::AfterPresent(IDirect3DDevice9* device) {
  if (!profiling_) return false;
  profiling_ = false;
  second_.reset();
  const std::string table = FinishDrawProfile(device);
  std::fputs(table.c_str(), stdout);
  std::fflush(stdout);
  return true;
}

bool FrameProfile::ReportUnfinished() const {
  if (!second_) return true;
  char subject[64];
  std::snprintf(subject, sizeof subject, "-profile:%g", *second_);
  Report(subject, "no profile: the run ended before that second");
  return false;
}
