/*
 * Keeps a sliding window of frame ends on a clock that stands still during breaks. NoteFrame alone
 * changes the window, using the flag NoteBreak leaves for it. Summarise reads the window, while
 * ScaleFor works from its argument alone.
 */
#include "frame_time_strip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSixtieth = 1.0 / 60.0;
constexpr int kMostMarks = 4;

}  // namespace

double FrameTimeStrip::Seconds(uint64_t ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void FrameTimeStrip::NoteFrame(uint64_t ticks) {
  // Assigned, not added, because the last end already excludes earlier gaps: with that end at 100,
  // a frame at 150 after a break sets 50 and lands on 100 too.
  if (broken_ && !frames_.empty()) gaps_ = ticks - frames_.back().at;
  const uint64_t at = ticks - gaps_;
  const double seconds = frames_.empty() || broken_ ? 0.0 : Seconds(at - frames_.back().at);
  broken_ = false;
  frames_.push_back({at, seconds});
  while (Seconds(at - frames_.front().at) > kSeconds) frames_.pop_front();
}

FrameTimeStrip::Summary FrameTimeStrip::Summarise() const {
  Summary summary;
  std::vector<double> times;
  for (const Frame& frame : frames_) {
    // The first frame and those after a break carry 0 and are not counted.
    if (frame.seconds <= 0) continue;
    times.push_back(frame.seconds);
    if (Seconds(frames_.back().at - frame.at) < 1.0) ++summary.lastSecondFrames;
  }
  if (times.empty()) return summary;
  summary.last = times.back();
  std::sort(times.begin(), times.end());
  summary.median = times[times.size() / 2];
  summary.worst = times.back();
  return summary;
}

FrameTimeStrip::Scale FrameTimeStrip::ScaleFor(double worst) const {
  // The worst frame in sixtieths, then the smallest step of whole sixtieths that marks
  // the strip at most kMostMarks times.
  const int units = std::max(1, static_cast<int>(std::ceil(worst / kSixtieth - 1e-9)));
  int step = 1;
  for (int candidate : {1, 2, 3, 6, 12, 30, 60, 120, 300, 600}) {
    step = candidate;
    if ((units + candidate - 1) / candidate <= kMostMarks) break;
  }
  Scale scale;
  // Rounded up: 7 sixtieths at step 2 give 4 marks and a height of 8 sixtieths.
  const int marks = (units + step - 1) / step;
  scale.fullScale = marks * step * kSixtieth;
  for (int mark = 1; mark <= marks; ++mark) scale.marks.push_back(mark * step * kSixtieth);
  return scale;
}
