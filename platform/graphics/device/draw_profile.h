// draw_profile.h — one frame's draws, each completed and measured on its own.
//
// Use: the device makes a DrawProfile when asked to profile (BeginDrawProfile in
// platform/device_control.h). Around each draw, clear and Present it calls Begin() and
// then EndDraw / EndClear / EndPresent: Begin waits for the GL to finish what came before
// and starts a GL_SAMPLES_PASSED query and the clock; the End calls wait for the GL to
// finish this one and record its fragments and milliseconds. Record() gives what was
// measured, in order; the framework makes the table. Waiting around every draw makes the
// frame slower than it is unprofiled, and each draw's time its own; the sum is not the
// frame's usual time.
#pragma once

#include <platform/device_control.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "gl/fragment_counter.h"

class DrawProfile {
 public:
  // Under callgrind started with --instr-atstart=no, instrumenting starts here, so the
  // run up to the profiled frame goes at the speed of uninstrumented code.
  DrawProfile(UINT width, UINT height);

  void Begin(int taps);
  void EndDraw(ProfiledDraw draw);
  void EndClear(const std::string& target);
  void EndPresent();

  const DrawProfileRecord& Record() const { return record_; }

 private:
  // Waits for this draw to finish: its fragments and time. Out of line, so that callgrind
  // can count exactly the rasteriser's work on the profiled draws (--toggle-collect).
  [[gnu::noinline]] void Finish(uint64_t& fragments, double& milliseconds);

  FragmentCounter counter_;
  uint64_t counted_ = 0;
  std::chrono::steady_clock::time_point start_;
  DrawProfileRecord record_;
};
