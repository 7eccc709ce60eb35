#include "fast_forward.h"

#include <platform/device_control.h>

#include "framework_state.h"

bool FastForward::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!startSecond_) return true;
  const bool skipped = IsShowFrame(state) && !TimeReaches(state.time, *startSecond_);
  SetDrawingSuppressed(device, skipped);
  return !skipped;
}
