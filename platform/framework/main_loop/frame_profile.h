// frame_profile.h — -profile: one frame of the show, draw by draw, drawn several times.
//
// The show runs forward as with -start, to a few frames before the chosen second
// (DrawnFrom: the player starts there), so that the rasteriser has built the programs the
// frame uses before it is measured; the state on arrival is the one a full run has. On
// the first show frame whose time reaches the second, BeginFrame starts the device's draw
// profile before the frame's callbacks; AfterPresent takes its record. Until the frame
// has been drawn the number of times asked for, AfterPresent answers kAgain: the main
// loop has the player start the show over and run it to DrawnFrom again, undrawn, so
// every drawing starts from the same state. Then it prints the table (profile_table.h)
// on stdout and answers kDone. A program that cannot start its show over gets its frame
// drawn once, with a line saying so. Every other frame is left alone.
#pragma once

#include <d3d9.h>

#include <optional>

#include "profile_table.h"

struct FrameworkState;

class FrameProfile {
 public:
  FrameProfile(std::optional<double> second, int drawings) : second_(second), drawingsWanted_(drawings) {}

  // The second from which the frames are drawn: kWarmUpFrames before `second`.
  static double DrawnFrom(double second);
  static constexpr int kWarmUpFrames = 3;

  enum class Next { kNothing, kAgain, kDone };

  void BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);
  Next AfterPresent(IDirect3DDevice9* device, const FrameworkState& state);
  // Reports a profile the run never finished; true when there was none.
  bool ReportUnfinished() const;

 private:
  std::optional<double> second_;  // reset once the table is out
  int drawingsWanted_;
  bool profiling_ = false;
  ProfiledFrame frame_;
};
