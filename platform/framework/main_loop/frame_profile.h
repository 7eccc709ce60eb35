// frame_profile.h — -profile: one frame of the show, draw by draw.
//
// The show runs forward as with -start, to a few frames before the chosen second
// (DrawnFrom: the main loop's FastForward starts there), so that the rasteriser has built
// the programs the frame uses before it is measured; the state on arrival is the one a
// full run has. On the first show frame whose time reaches the second, BeginFrame starts
// the device's draw profile before the frame's callbacks; AfterPresent prints the table on
// stdout and ends the run with success. Every other frame is left alone.
#pragma once

#include <d3d9.h>

#include <optional>

struct FrameworkState;

class FrameProfile {
 public:
  explicit FrameProfile(std::optional<double> second) : second_(second) {}

  // The second from which the frames are drawn: kWarmUpFrames before `second`.
  static double DrawnFrom(double second);
  static constexpr int kWarmUpFrames = 3;

  void BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);
  // True when this frame was the profiled one and the table is out.
  bool AfterPresent(IDirect3DDevice9* device);
  // Reports a profile the run never reached; true when there was none.
  bool ReportUnfinished() const;

 private:
  std::optional<double> second_;  // reset once the profile is out
  bool profiling_ = false;
};
