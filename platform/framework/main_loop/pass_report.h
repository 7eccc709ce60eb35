// pass_report.h — -passreport:N, for soak tests: what the process holds after each pass
// through the show, so that a run of hours can be seen not to pile anything up.
//
// A pass ends when the player starts the show over: at the show's end under -loop, or for
// Home or a seek back. After every frame the main loop calls AfterFrame; in the first
// frame of a new pass that the player has finished landing (its audio back on the device
// when there is one), one line goes to stdout,
//   pass 3: 212,412 kB resident, 31 open files, 27 threads, 412 GL objects (buffers 30, ...)
// read from /proc/self and the graphics layer's count (platform/device_control.h).
// AfterFrame answers true once pass N is over, and the run ends there. Without the
// switch it does nothing.
#pragma once

#include <optional>

struct FrameworkState;

class PassReport {
 public:
  explicit PassReport(std::optional<long> passes) : passes_(passes) {}

  bool AfterFrame(const FrameworkState& state);

 private:
  std::optional<long> passes_;
  long reported_ = 0;  // the last pass whose line is out
};
