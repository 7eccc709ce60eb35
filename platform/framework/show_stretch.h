// show_stretch.h — -start and -end: the stretch of the show a run draws.
//
// From the first frame of the show until its time reaches the start, every frame's logic
// runs as usual on the constant frame time (and the audio's virtual clock follows), but
// the device draws, clears and presents nothing (SetDrawingSuppressed). From then on the
// frames are drawn. Loading frames are drawn as usual. The first show frame whose time
// reaches the end is not run at all: the run ends before it, as if the show had ended
// there, so the stretches [A, B) and [B, C) together hold exactly the frames of [A, C).
// An end at the show's length is the show's own end. Without -start every frame is drawn.
#pragma once

#include <d3d9.h>

#include <optional>

struct FrameworkState;

class ShowStretch {
 public:
  ShowStretch(std::optional<double> startSecond, std::optional<double> endSecond);

  // True when the run ends before this frame; call once its time is known.
  bool EndsBefore(const FrameworkState& state) const;
  // Decides whether this frame is drawn and tells the device; call before its callbacks.
  bool BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);

 private:
  std::optional<double> startSecond_;
  std::optional<double> endSecond_;
};
