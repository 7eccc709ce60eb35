// show_stretch.h — -start and -end, and the player's seeks: the stretch of the show a run
// draws.
//
// Until the show's time reaches the start (or the second a seek goes to), every frame's
// logic runs as usual on the constant frame time (and the audio's virtual clock follows),
// but the device draws, clears and presents nothing (SetDrawingSuppressed). The frame that
// reaches it is drawn, and so is every frame after it until the next SeekTo. Loading
// frames and the show's first frame are drawn as usual: the first frame's picture and
// targets are what a run started with -start has. When the player started the show over
// (SeekTo with `fromShowStart`) on the way to a later second, that first frame is drawn
// but not shown. The first show frame whose time reaches the end is not run at all: the
// run ends before it, as if the show had ended there, so the stretches [A, B) and [B, C)
// together hold exactly the frames of [A, C). An end at the show's length is the show's
// own end. Without -start or a seek every frame is drawn.
//
// A lead (-calm's: one second) has the frames of that long before the start, or before a
// seek's second, drawn but not shown, so that what follows the drawn frames (-calm's
// limiter) has seen them when the first shown frame comes.
#pragma once

#include <d3d9.h>

#include <optional>

struct FrameworkState;

class ShowStretch {
 public:
  ShowStretch(std::optional<double> startSecond, std::optional<double> endSecond, double leadSeconds = 0);

  // From the next frame on. `fromShowStart`: that frame is the show's first again.
  void SeekTo(double second, bool fromShowStart);
  bool Seeking() const { return target_.has_value(); }
  const std::optional<double>& Target() const { return target_; }
  bool RestartPending() const { return restarted_; }

  // True when the run ends before this frame; call once its time is known.
  bool EndsBefore(const FrameworkState& state) const;
  // Decides whether this frame is drawn and tells the device; call before its callbacks.
  bool BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);
  // What BeginFrame found: whether a drawn frame is to be presented, and whether it
  // reached the second (the seek is over).
  bool Shown() const { return shown_; }
  bool Landed() const { return landed_; }

 private:
  std::optional<double> target_;  // -start's second, then a seek's
  std::optional<double> endSecond_;
  double leadSeconds_;
  bool restarted_ = false;  // the next frame is the show's first again
  bool shown_ = true;
  bool landed_ = false;
};
