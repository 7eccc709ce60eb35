// frame_time_strip.h — the frame times the F1 display shows: the last three seconds'.
//
// NoteFrame(ticks) records a drawn frame at that performance-counter reading; frames
// older than kSeconds fall off. NoteBreak says the next frame follows a pause, a seek or
// frames run undrawn (-start's catch-up): the time since the frame before is no frame
// time, so the strip leaves it out and closes the gap, as if the break took no time; what
// the strip held before a pause is still there after it. Summarise() gives the newest
// frame's time, the median and the worst of the strip and the frames that ended in the
// last second; ScaleFor() the strip's full height and its marks, in whole sixtieths of a
// second (16.7, 33.3, 50 ms ...), so that the worst frame fits and no more than four marks
// are needed. It draws nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class FrameTimeStrip {
 public:
  static constexpr double kSeconds = 3.0;

  struct Frame {
    uint64_t at;     // the frame's end on the strip's clock: the counter less every break's gap
    double seconds;  // since the frame before; 0 for the first
  };
  struct Summary {
    double last = 0, median = 0, worst = 0;  // seconds
    int lastSecondFrames = 0;
  };
  struct Scale {
    double fullScale = 0;       // seconds the strip's height stands for
    std::vector<double> marks;  // seconds, from the lowest
  };

  void NoteFrame(uint64_t ticks);
  void NoteBreak() { broken_ = true; }
  const std::deque<Frame>& Frames() const { return frames_; }
  Summary Summarise() const;
  Scale ScaleFor(double worst) const;
  // Seconds between two performance-counter readings.
  static double Seconds(uint64_t ticks);

 private:
  std::deque<Frame> frames_;
  bool broken_ = false;
  uint64_t gaps_ = 0;  // counter ticks the breaks took, left out of the strip's clock
};
