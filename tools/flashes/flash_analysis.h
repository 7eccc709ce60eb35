// flash_analysis.h — a picture sequence judged by the three-flash rule (flash_rule.h).
//
// Use: FlashAnalysis analysis(width, height, framesPerSecond, firstTime); then AddFrame for
// every frame in order (R, G, B bytes, top row first, rows packed). Each frame gives a
// FlashReading: for general and for red changes, the count in the second up to that frame
// that at least a quarter of the screen reaches (twice its flashes), and the share of the
// screen that is over the limit. A reading fails when either count is over six changes
// (three flashes). SecondsOf folds the readings into one row per whole second of the
// sequence: the worst of the windows that end in it.
//
// The area is judged cell by cell on FlashGrid's cells: a quarter of the cells, anywhere
// on the screen, each flashing more than three times in the same second fails the rule.
// It reads no files and starts no programs (main.cpp reads ffmpeg's frames).
#pragma once

#include <cstdint>
#include <vector>

#include "calm/flash_rule.h"

struct FlashReading {
  double time = 0;
  int generalChanges = 0, redChanges = 0;  // reached by a quarter of the screen
  float generalOver = 0, redOver = 0;      // share of the screen over the limit
  bool Fails() const { return generalChanges > kChangesAllowedPerSecond || redChanges > kChangesAllowedPerSecond; }
};

class FlashAnalysis {
 public:
  // `firstTime`: the first frame's time in seconds (where a stretch of a show begins).
  FlashAnalysis(int width, int height, double framesPerSecond, double firstTime = 0);
  FlashReading AddFrame(const uint8_t* rgb);

 private:
  int width_, height_;
  double framesPerSecond_, firstTime_;
  FlashGrid grid_;
  long frames_ = 0;
  std::vector<CellFlashes> cells_;
  std::vector<LinearRgb> sums_;    // a frame's linear colour summed over each cell
  std::vector<int> cellOfColumn_;  // each pixel column's cell column
};

struct SecondRow {
  int second = 0;
  FlashReading worst;  // the largest counts and shares of the second's readings
  bool Fails() const { return worst.Fails(); }
};
std::vector<SecondRow> SecondsOf(const std::vector<FlashReading>& readings);
