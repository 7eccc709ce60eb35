/*
 * Keeps the state in a function-local static, so it is built at the first call of Framework().
 */
#include "framework_state.h"

FrameworkState& Framework() {
  static FrameworkState state;
  return state;
}

void ResetFrameworkState() {
  Framework() = FrameworkState();
}

bool IsShowFrame(const FrameworkState& state) {
  return state.showStartFrame >= 0 && state.frameIndex > state.showStartFrame;
}

bool TimeReaches(double t, double second) {
  // With second 0.5, a t of 0.4999999995 counts as reached.
  return t >= second - 1e-9;
}
