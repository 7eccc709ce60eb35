// draw_profile.h — one frame's draws, each completed and measured on its own.
//
// Use: the device makes a DrawProfile when asked to profile (BeginDrawProfile in
// platform/device_control.h). Around each draw, clear and Present it calls Begin() and
// then EndDraw / EndClear / EndPresent: Begin waits for the GL to finish what came before
// and starts a GL_SAMPLES_PASSED query and the clock; the End calls wait for the GL to
// finish this one and record its fragments and milliseconds. Table() prints one row a
// draw in order, then the totals per render target, the clears and Present. Waiting
// around every draw makes the frame slower than it is unprofiled, and each draw's time
// its own; the sum is not the frame's usual time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "gl/fragment_counter.h"

struct ProfiledDraw {
  std::string target;     // the render target's label
  std::string primitive;  // "120 triangles"
  std::string program;    // the effect and pass, or the fixed-function program
  std::string textures;   // the bound textures' labels, stage by stage
  int taps = 0;           // texture taps a fragment makes
};

class DrawProfile {
 public:
  // Under callgrind started with --instr-atstart=no, instrumenting starts here, so the
  // run up to the profiled frame goes at the speed of uninstrumented code.
  explicit DrawProfile(double screenPixels);

  void Begin(int taps);
  void EndDraw(ProfiledDraw draw);
  void EndClear(const std::string& target);
  void EndPresent();

  std::string Table() const;

 private:
  struct Row {
    ProfiledDraw draw;
    uint64_t fragments;
    double milliseconds;
  };
  // Waits for this draw to finish: its fragments and time. Out of line, so that callgrind
  // can count exactly the rasteriser's work on the profiled draws (--toggle-collect).
  [[gnu::noinline]] void Finish(uint64_t& fragments, double& milliseconds);

  double screenPixels_;
  FragmentCounter counter_;
  uint64_t counted_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::vector<Row> rows_;
  struct Clear {
    std::string target;
    double milliseconds;
  };
  std::vector<Clear> clears_;
  double presentMilliseconds_ = 0;
};
