/*
 * Gives two answers for each frame, whether the run stops before it and whether the device draws
 * it, both worked out from the frame's time and the two stored seconds.
 */
#include "show_stretch.h"

#include <platform/device_control.h>
#include <platform/program_facts.h>

#include "framework_state.h"

ShowStretch::ShowStretch(std::optional<double> startSecond, std::optional<double> endSecond)
    : startSecond_(startSecond) {
  // The show's last frame is at its length exactly; ending "there" keeps it.
  const double length = GetProgramFacts().showSeconds;
  // A show length of zero or less gives nothing to compare with, so the end is kept as given.
  if (endSecond && (length <= 0 || *endSecond < length)) endSecond_ = endSecond;
}

bool ShowStretch::EndsBefore(const FrameworkState& state) const {
  return endSecond_ && IsShowFrame(state) && TimeReaches(state.time, *endSecond_);
}

bool ShowStretch::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!startSecond_) return true;
  const bool skipped = IsShowFrame(state) && !TimeReaches(state.time, *startSecond_);
  // Told on every frame, so the first one that reaches the start turns drawing on again.
  SetDrawingSuppressed(device, skipped);
  return !skipped;
}
