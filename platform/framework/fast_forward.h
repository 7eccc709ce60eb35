// fast_forward.h — -start: the show begins at a chosen second, in the state it has there.
//
// From the first frame of the show until its time reaches the start, every frame's logic
// runs as usual on the constant frame time (and the audio's virtual clock follows), but
// the device draws, clears and presents nothing (SetDrawingSuppressed). From then on the
// frames are drawn. Loading frames are drawn as usual. Without -start every frame is drawn.
#pragma once

#include <d3d9.h>

#include <optional>

struct FrameworkState;

class FastForward {
 public:
  explicit FastForward(std::optional<double> startSecond) : startSecond_(startSecond) {}

  // Decides whether this frame is drawn and tells the device; call before its callbacks.
  bool BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);

 private:
  std::optional<double> startSecond_;
};
