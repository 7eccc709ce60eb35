/*
 * Builds the text of a capture's progress line from the frames written and the seconds spent. Text
 * keeps a smoothed frame rate between calls and divides the frames left by it, while FinalText
 * leaves that state alone and gives the plain average of the run.
 */
#include "capture_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The rate is an exponential average with this time constant, in seconds of rendering.
constexpr double kSmoothingSeconds = 10.0;
constexpr double kUpdateSeconds = 0.5;

std::string Clock(double seconds) {
  // Rounding comes before the split, so 59.6 gives 1:00 and not 0:60. Minutes are not turned into
  // hours: 3725 gives 62:05.
  long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof(text), "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// Whole frames a second once there are ten or more: a tenth more says nothing then.
std::string Rate(double rate) {
  char text[32];
  std::snprintf(text, sizeof(text), rate < 10 ? "%.1f fps" : "%.0f fps", rate);
  return text;
}

std::string Line(double second, double lastSecond, double fraction, double rate, const std::string& time) {
  char text[128];
  std::snprintf(text, sizeof(text), "capture: %.1f of %.1f s (%.0f %%), %s, %s", second, lastSecond, fraction * 100,
                Rate(rate).c_str(), time.c_str());
  return text;
}

}  // namespace

// With a positive frameStep the stretch is at least one frame long, which keeps the divisor in
// Fraction above zero.
CaptureProgress::CaptureProgress(double firstSecond, double lastSecond, double frameStep)
    : firstSecond_(firstSecond), lastSecond_(std::max(lastSecond, firstSecond + frameStep)), frameStep_(frameStep) {}

double CaptureProgress::SecondReached(long frames) const {
  return std::min(firstSecond_ + frames * frameStep_, lastSecond_);
}

double CaptureProgress::Fraction(long frames) const {
  return std::clamp(frames * frameStep_ / (lastSecond_ - firstSecond_), 0.0, 1.0);
}

std::string CaptureProgress::Text(long frames, double wallSeconds) {
  const double interval = wallSeconds - lastWallSeconds_;
  if (interval >= kUpdateSeconds) {
    const double rate = (frames - lastFrames_) / interval;
    // The first rate is taken whole, as there is nothing to average it with. After that the weight
    // follows the time passed: 0.5 s weighs about 0.05 and 10 s about 0.63, however often Text is
    // called.
    const double weight = smoothedRate_ > 0 ? 1.0 - std::exp(-interval / kSmoothingSeconds) : 1.0;
    smoothedRate_ += weight * (rate - smoothedRate_);
    lastFrames_ = frames;
    lastWallSeconds_ = wallSeconds;
  }
  const double framesLeft = (lastSecond_ - firstSecond_) / frameStep_ - frames;
  // Without a rate there is no estimate, and frames beyond the planned end count as none left.
  const std::string left = smoothedRate_ > 0 ? Clock(std::max(0.0, framesLeft) / smoothedRate_) : "?:??";
  return Line(SecondReached(frames), lastSecond_, Fraction(frames), smoothedRate_, left + " left");
}

std::string CaptureProgress::FinalText(long frames, double wallSeconds, bool reachedEnd) const {
  return Line(reachedEnd ? lastSecond_ : SecondReached(frames), lastSecond_, reachedEnd ? 1.0 : Fraction(frames),
              frames / std::max(wallSeconds, 1e-3), "took " + Clock(wallSeconds));
}
