/*
 * Skips drawing until the show reaches a target time. SeekTo sets the target, and BeginFrame
 * clears it on landing.
 */
#include "fast_forward.h"

#include <platform/device_control.h>

#include "framework_state.h"

void FastForward::SeekTo(double second, bool fromShowStart) {
  target_ = second;
  restarted_ = fromShowStart;
}

bool FastForward::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  const bool restartFrame = restarted_;
  restarted_ = false;
  shown_ = true;
  landed_ = false;
  if (!target_) return true;
  const bool showFrame = IsShowFrame(state);
  const bool skipped = showFrame && !TimeReaches(state.time, *target_);
  SetDrawingSuppressed(device, skipped);
  // The show's first frame is at time 0, whatever the timer said before it started it.
  landed_ = !skipped && (showFrame || (restartFrame && TimeReaches(0, *target_)));
  // A restart frame that does not land is drawn but not marked as shown. The landing frame has
  // already lifted the suppression.
  shown_ = !skipped && (landed_ || !restartFrame);
  if (landed_) target_.reset();
  return !skipped;
}
