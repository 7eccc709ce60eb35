#include "capture_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The rate is an exponential average with this time constant, in seconds of rendering.
constexpr double kSmoothingSeconds = 10.0;
constexpr double kUpdateSeconds = 0.5;

std::string Clock(double seconds) {
  long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof(text), "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

std::string Line(double fraction, double rate, const std::string& time) {
  char text[96];
  std::snprintf(text, sizeof(text), "capture: %3.0f%%, %.1f fps, %s", fraction * 100, rate, time.c_str());
  return text;
}

}  // namespace

CaptureProgress::CaptureProgress(double firstSecond, double lastSecond, double frameStep)
    : firstSecond_(firstSecond), lastSecond_(std::max(lastSecond, firstSecond + frameStep)), frameStep_(frameStep) {}

double CaptureProgress::Fraction(long frames) const {
  return std::clamp(frames * frameStep_ / (lastSecond_ - firstSecond_), 0.0, 1.0);
}

std::string CaptureProgress::Text(long frames, double wallSeconds) {
  const double interval = wallSeconds - lastWallSeconds_;
  if (interval >= kUpdateSeconds) {
    const double rate = (frames - lastFrames_) / interval;
    const double weight = smoothedRate_ > 0 ? 1.0 - std::exp(-interval / kSmoothingSeconds) : 1.0;
    smoothedRate_ += weight * (rate - smoothedRate_);
    lastFrames_ = frames;
    lastWallSeconds_ = wallSeconds;
  }
  const double framesLeft = (lastSecond_ - firstSecond_) / frameStep_ - frames;
  const std::string left = smoothedRate_ > 0 ? Clock(std::max(0.0, framesLeft) / smoothedRate_) : "?:??";
  return Line(Fraction(frames), smoothedRate_, left + " left");
}

std::string CaptureProgress::FinalText(long frames, double wallSeconds, bool reachedEnd) const {
  return Line(reachedEnd ? 1.0 : Fraction(frames), frames / std::max(wallSeconds, 1e-3),
              Clock(wallSeconds) + " in all");
}
