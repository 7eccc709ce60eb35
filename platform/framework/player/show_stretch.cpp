#include "show_stretch.h"

#include <platform/device_control.h>
#include <platform/program_facts.h>

#include "state/framework_state.h"

ShowStretch::ShowStretch(std::optional<double> startSecond, std::optional<double> endSecond, double leadSeconds)
    : target_(startSecond), leadSeconds_(leadSeconds) {
  // The show's last frame is at its length exactly; ending "there" keeps it.
  const double length = GetProgramFacts().showSeconds;
  if (endSecond && (length <= 0 || *endSecond < length)) endSecond_ = endSecond;
}

void ShowStretch::SeekTo(double second, bool fromShowStart) {
  target_ = second;
  restarted_ = fromShowStart;
}

bool ShowStretch::EndsBefore(const FrameworkState& state) const {
  return endSecond_ && IsShowFrame(state) && TimeReaches(state.time, *endSecond_);
}

bool ShowStretch::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  const bool restartFrame = restarted_;
  restarted_ = false;
  shown_ = true;
  landed_ = false;
  if (!target_) return true;
  const bool showFrame = IsShowFrame(state);
  const bool skipped = showFrame && !TimeReaches(state.time, *target_ - leadSeconds_);
  const bool leading = showFrame && !skipped && !TimeReaches(state.time, *target_);
  SetDrawingSuppressed(device, skipped);
  // The show's first frame is at time 0, whatever the timer said before it started it.
  landed_ = !skipped && !leading && (showFrame || (restartFrame && TimeReaches(0, *target_)));
  shown_ = !skipped && !leading && (landed_ || !restartFrame);
  if (landed_) target_.reset();
  return !skipped;
}
