/*
 * Measures the draws of one frame of the show, several times if wanted, and prints them as a
 * table. BeginFrame starts measuring at the first show frame that reaches the second, and
 * AfterPresent collects the result and says whether the show must run again for another drawing.
 */
#include "frame_profile.h"

#include <platform/device_control.h>
#include <platform/number_text.h>
#include <platform/report.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "state/frame_clock.h"
#include "state/framework_state.h"

namespace {

// The same frame from the same state makes the same draws; a drawing that does not is
// no second measurement of it.
bool SameDraws(const DrawProfileRecord& a, const DrawProfileRecord& b) {
  if (a.draws.size() != b.draws.size()) return false;
  for (size_t i = 0; i < a.draws.size(); ++i)
    if (a.draws[i].program != b.draws[i].program || a.draws[i].fragments != b.draws[i].fragments) return false;
  return true;
}

}  // namespace

double FrameProfile::DrawnFrom(double second) {
  // Starts kWarmUpFrames frames early, but not before the show's start.
  return std::max(0.0, second - kWarmUpFrames * ConstantFrameTime());
}

void FrameProfile::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!second_ || profiling_ || !device || !IsShowFrame(state) || !TimeReaches(state.time, *second_)) return;
  BeginDrawProfile(device);
  profiling_ = true;
}

FrameProfile::Next FrameProfile::AfterPresent(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!profiling_) return Next::kNothing;
  profiling_ = false;
  DrawProfileRecord drawing = FinishDrawProfile(device);
  // The first drawing is the standard for the rest. One left out does not count towards
  // drawingsWanted_, so another is asked for.
  if (!frame_.drawings.empty() && !SameDraws(frame_.drawings.front(), drawing)) {
    Report("-profile", "a drawing of the frame made other draws than the first; it is left out");
  } else {
    frame_.drawings.push_back(std::move(drawing));
  }
  // The frame's own time is kept, which can be slightly past the second asked for.
  frame_.second = state.time;
  frame_.scene = state.playerHooks.sceneNumber ? state.playerHooks.sceneNumber() : -1;
  if (int(frame_.drawings.size()) < drawingsWanted_) {
    if (state.playerHooks.restartShow) return Next::kAgain;
    Report("-profile", "the program cannot start its show over; the frame was drawn once");
  }
  // Clearing the second stops further profiling and tells ReportUnfinished that the table was
  // made.
  second_.reset();
  std::fputs(ProfileTable(frame_).c_str(), stdout);
  std::fflush(stdout);
  return Next::kDone;
}

bool FrameProfile::ReportUnfinished() const {
  if (!second_) return true;
  Report("-profile:" + NumberText(*second_), "no profile: the run ended before that second");
  return false;
}
