// stills.h — the -screenshots stills: PNG files of chosen frames, as presented.
//
// The main loop calls StillCamera::AfterRender after every drawn frame, before Present.
// A second is taken from the first frame of the show whose time reaches it (the show
// starts in the frame after the program's first reset of the global timer, and its
// time counts from that reset), in the pass through the show it names (-loop counts them);
// loadingN is frame N of the run, counted from 0, while the
// show has not started. Each lands as shot-ITEM.png in the chosen folder (the working
// directory when none is given), ITEM written as given, and "wrote FILE" is said on
// stdout. It does not decide when the run ends; AllTaken says when it has nothing left,
// and NextSecond where the next still of the show is, for a run that goes there undrawn.
#pragma once

#include <d3d9.h>

#include <optional>
#include <string>
#include <vector>

#include "switches/switches.h"

struct FrameworkState;

class StillCamera {
 public:
  StillCamera(std::vector<StillRequest> requests, std::string folder);

  bool HasRequests() const { return !requests_.empty(); }
  bool AllTaken() const;
  // The second of the show the next still waits for, in the pass `state` is in; past the
  // show's end when the rest wait for a later pass; none when only loading frames are left.
  std::optional<double> NextSecond(const FrameworkState& state) const;

  void AfterRender(IDirect3DDevice9* device, const FrameworkState& state);

  // Reports every still the run never reached; true when there were none, and none failed.
  bool ReportUnfinished() const;

 private:
  struct Pending {
    StillRequest request;
    bool taken = false;
  };
  bool IsDue(const StillRequest& request, const FrameworkState& state) const;
  std::string PathFor(const StillRequest& request) const;

  std::vector<Pending> requests_;
  std::string folder_;
  bool anyFailed_ = false;
};
