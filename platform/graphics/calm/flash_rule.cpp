/*
 * Reduces a linear colour to two measures, luminance and saturated red, and finds the large swings
 * each makes over time. Each measure has its own SwingTracker; when that completes a change, the
 * time goes into the matching RecentChanges ring, which is trimmed when it is counted. Colours
 * must therefore be added once per frame, with times that never go back.
 */
#include "flash_rule.h"

#include <algorithm>
#include <cmath>

namespace {

std::array<float, 256> LinearTable() {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const double v = i / 255.0;
    // Bytes up to 10 (10 / 255 = 0.0392) take the straight part, 11 and up the power curve.
    table[i] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return table;
}

// A second before `now` is outside the window; the margin keeps a frame exactly a second
// back outside it whatever the rounding of the times.
constexpr double kWindowMargin = 1e-6;

}  // namespace

float SrgbToLinear(uint8_t value) {
  static const std::array<float, 256> table = LinearTable();
  return table[value];
}

float RelativeLuminance(const LinearRgb& colour) {
  return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
}

float SaturatedRed(const LinearRgb& colour) {
  const float sum = colour.r + colour.g + colour.b;
  // Black is caught by the sum. For (0.5, 0.05, 0.05), 0.5 is at least 0.8 * 0.6 = 0.48, so the
  // result is 0.4 * 320 = 128.
  if (sum <= 0 || colour.r < 0.8f * sum) return 0;
  return std::max(0.0f, (colour.r - colour.g - colour.b) * 320.0f);
}

// Clamping to 1 avoids division by zero, and no more cells than pixels means no cell is empty.
FlashGrid::FlashGrid(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      columns_(std::min(width_, kMaxColumns)),
      rows_(std::min(height_, kMaxRows)) {}

void SwingTracker::Turn(Direction direction, float from, float value) {
  direction_ = direction;
  turn_ = from;
  extreme_ = value;
  counted_ = false;
}

// With swing 0.1 and darkerBelow 0.8, the values 0.95, 0.84, 0.78 turn the tracker to falling at
// 0.84 but return true only at 0.78, when the darker end passes below 0.8.
bool SwingTracker::Add(float value, float swing, float darkerBelow) {
  if (!started_) {
    started_ = true;
    turn_ = extreme_ = value;
    return false;
  }
  switch (direction_) {
    // Until a first swing sets a direction, both ends widen, so slow drift adds up.
    case Direction::kNone:
      turn_ = std::min(turn_, value);
      extreme_ = std::max(extreme_, value);
      if (value - turn_ >= swing)
        Turn(Direction::kRising, turn_, value);
      else if (extreme_ - value >= swing)
        Turn(Direction::kFalling, extreme_, value);
      break;
    case Direction::kRising:
      if (value > extreme_)
        extreme_ = value;
      else if (extreme_ - value >= swing)
        Turn(Direction::kFalling, extreme_, value);
      break;
    case Direction::kFalling:
      if (value < extreme_)
        extreme_ = value;
      else if (value - extreme_ >= swing)
        Turn(Direction::kRising, extreme_, value);
      break;
  }
  if (direction_ == Direction::kNone || counted_ || std::min(turn_, extreme_) >= darkerBelow) return false;
  counted_ = true;
  return true;
}

void RecentChanges::Add(double time) {
  // When full, the oldest time gives way, so the count stops at 64.
  if (size_ == kCapacity) {
    first_ = (first_ + 1) % kCapacity;
    --size_;
  }
  times_[(first_ + size_) % kCapacity] = time;
  ++size_;
}

int RecentChanges::CountAt(double now) {
  while (size_ > 0 && times_[first_] <= now - kFlashWindowSeconds + kWindowMargin) {
    first_ = (first_ + 1) % kCapacity;
    --size_;
  }
  return size_;
}

CellChanges CellFlashes::Try(const LinearRgb& colour, const FlashThresholds& thresholds) const {
  // Working on copies leaves the cell's history untouched, so several candidate colours can be
  // tried for one frame.
  SwingTracker general = general_, red = red_;
  return {general.Add(RelativeLuminance(colour), thresholds.luminanceSwing, thresholds.darkerBelow),
          red.Add(SaturatedRed(colour), thresholds.redSwing, INFINITY)};
}

CellChanges CellFlashes::Add(const LinearRgb& colour, double time, const FlashThresholds& thresholds) {
  // An infinite darkerBelow switches that test off for red, which has no such condition.
  const CellChanges changes = {
      general_.Add(RelativeLuminance(colour), thresholds.luminanceSwing, thresholds.darkerBelow),
      red_.Add(SaturatedRed(colour), thresholds.redSwing, INFINITY)};
  if (changes.general) generalTimes_.Add(time);
  if (changes.red) redTimes_.Add(time);
  return changes;
}
