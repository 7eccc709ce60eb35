// capture_progress.h — the text of a capture's progress line.
//
// CaptureProgress knows the stretch being captured (its first and last second of the
// show) and the frame step. Text(frames, wallSeconds) gives "capture: 154.0 of 160.0 s
// (40 %), 16 fps, 0:25 left" for the frames written so far after so many seconds of
// rendering: the second of the show reached, the stretch's last, the share done. The rate behind
// the time left is smoothed over the last several seconds, so one slow scene does not
// swing the estimate from minute to minute, and it only moves when at least half a second
// has passed since the last update. It prints nothing itself (report.h shows the line).
#pragma once

#include <string>

class CaptureProgress {
 public:
  CaptureProgress(double firstSecond, double lastSecond, double frameStep);

  std::string Text(long frames, double wallSeconds);
  // The line once the capture has ended: the average rate and the time it took ("took
  // 0:38"); the whole stretch when the run reached its end, wherever the show chose to end.
  std::string FinalText(long frames, double wallSeconds, bool reachedEnd) const;

 private:
  double SecondReached(long frames) const;
  double Fraction(long frames) const;

  double firstSecond_;
  double lastSecond_;
  double frameStep_;
  double smoothedRate_ = 0;  // frames a second
  long lastFrames_ = 0;
  double lastWallSeconds_ = 0;
};
