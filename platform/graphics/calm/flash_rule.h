// flash_rule.h — the three-flash rule, measured cell by cell: what a flash is, and how
// many changes a cell has made in the last second.
//
// The rule (broadcasters' and WCAG's): no more than three general flashes and no more than
// three red flashes in any one second over a quarter of the screen. A general flash is a
// pair of opposing changes in relative luminance of 10 % or more of the maximum where the
// darker state is below 0.8; a red flash is a pair of opposing changes of 20 or more in
// saturated red's measure, (R - G - B) x 320 where R / (R + G + B) >= 0.8, in linear light.
//
// Use: the picture is cut into a grid of cells (FlashGrid); each cell's mean linear colour
// goes, frame by frame, into its CellFlashes, which says which changes the colour
// completes and keeps the times of those of the last second. A cell that counts more than
// six changes of a kind in a second has flashed more than three times. The thresholds are
// a parameter, so that the calm limiter (calm_limiter.h) can keep a margin below the
// rule's own (kRuleThresholds). Judging the area, a quarter of the cells, is the
// analyser's part (tools/flashes); nothing here touches GL or reads pictures.
#pragma once

#include <array>
#include <cstdint>

struct LinearRgb {
  float r = 0, g = 0, b = 0;
};

// An sRGB byte in linear light, 0 to 1.
float SrgbToLinear(uint8_t value);
float RelativeLuminance(const LinearRgb& colour);
// (R - G - B) x 320 for a saturated red (R at least 0.8 of R + G + B), else 0.
float SaturatedRed(const LinearRgb& colour);

struct FlashThresholds {
  float luminanceSwing;  // a general change: at least this much relative luminance
  float darkerBelow;     // ... with its darker end below this
  float redSwing;        // a red change: at least this much of SaturatedRed
};
inline constexpr FlashThresholds kRuleThresholds = {0.1f, 0.8f, 20.0f};

// More than this many changes of a kind in one second is more than three flashes.
inline constexpr int kChangesAllowedPerSecond = 6;
inline constexpr double kFlashWindowSeconds = 1.0;

// The cells: at most 128 x 96 (the width and height when the picture is smaller), each the
// pixels from Begin(i) up to Begin(i + 1) along each axis.
class FlashGrid {
 public:
  static constexpr int kMaxColumns = 128, kMaxRows = 96;
  FlashGrid(int width, int height);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Cells() const { return columns_ * rows_; }
  int ColumnBegin(int column) const { return column * width_ / columns_; }
  int RowBegin(int row) const { return row * height_ / rows_; }

 private:
  int width_, height_, columns_, rows_;
};

// One measure's turning points, with hysteresis: a change is a move of at least the swing
// away from the last extreme, against the direction the measure last moved in. A change
// is counted once, when both it has reached the swing and its darker end is below
// `darkerBelow` (a falling change can get there later, as it goes on falling).
class SwingTracker {
 public:
  // Takes the next value; true when it completes a counted change.
  bool Add(float value, float swing, float darkerBelow);

 private:
  enum class Direction : int8_t { kNone, kRising, kFalling };
  void Turn(Direction direction, float from, float value);

  bool started_ = false;
  Direction direction_ = Direction::kNone;
  bool counted_ = false;
  float turn_ = 0;     // where the present move began (kNone: the lowest value seen)
  float extreme_ = 0;  // how far it has gone (kNone: the highest value seen)
};

// The times of the changes of the last second, oldest first (at most 64 kept).
class RecentChanges {
 public:
  void Add(double time);
  // Forgets the changes a second or more before `now`; the number left.
  int CountAt(double now);

 private:
  static constexpr int kCapacity = 64;
  std::array<double, kCapacity> times_{};
  int first_ = 0, size_ = 0;
};

// A cell's two measures, general and red.
struct CellChanges {
  bool general = false, red = false;
};
class CellFlashes {
 public:
  // What the colour at `time` would complete, without taking it.
  CellChanges Try(const LinearRgb& colour, const FlashThresholds& thresholds) const;
  // Takes the colour at `time`; what it completed.
  CellChanges Add(const LinearRgb& colour, double time, const FlashThresholds& thresholds);
  // The changes of each kind in the second up to `now`.
  int GeneralChangesAt(double now) { return generalTimes_.CountAt(now); }
  int RedChangesAt(double now) { return redTimes_.CountAt(now); }

 private:
  SwingTracker general_, red_;
  RecentChanges generalTimes_, redTimes_;
};
