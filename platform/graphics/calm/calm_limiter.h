// calm_limiter.h — -calm's decision, cell by cell: how much of its change each cell of
// the presented picture takes, so that no cell flashes more than twice a second.
//
// Use: each frame, Decide(drawn, columns, rows, seconds, weights) with the mean linear
// colour of every FlashGrid cell of the frame as drawn (row by row) and the seconds since
// the frame before. Each cell gets a weight from 0 to 255: the presented cell is the one
// presented last plus weight / 255 of the way to the drawn one, mixed in linear light,
// every pixel of the cell alike. A cell keeps 255, the picture as made, unless taking its
// whole change would complete a general or red change (flash_rule.h) beyond
// kCalmChangesPerSecond in the last second; then it takes the largest part of the change
// that completes none, so it holds near its level until the second is over. The cells
// around a held one take a little less than their whole change too, more the nearer they
// are, so that a held region fades into the picture instead of ending at a cell's edge.
// Changes are counted with a margin below the rule's thresholds (kCalmThresholds), so that
// the rounding of the pixels and of a video's colour conversion cannot take a held cell
// over the rule's own. Decide returns whether any cell was held back. The first frame,
// and the first of a grid of a new size, start the history: they are presented as drawn.
//
// It works on cells, not pixels, and touches no GL: calm_pass.h reduces the frames to
// cells and mixes the pictures. It does not judge the area: every cell is limited alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash_rule.h"

inline constexpr FlashThresholds kCalmThresholds = {0.08f, 0.85f, 16.0f};
// Two flashes a second: one fewer than the rule allows.
inline constexpr int kCalmChangesPerSecond = 4;

class CalmLimiter {
 public:
  bool Decide(const std::vector<LinearRgb>& drawn, int columns, int rows, double seconds,
              std::vector<uint8_t>& weights);

 private:
  // Whether showing `cell` at `weight` of its way to `drawn` keeps it within the budget.
  bool Allowed(size_t cell, const LinearRgb& drawn, uint8_t weight);
  // The largest weight up to `most` that does.
  uint8_t LargestAllowed(size_t cell, const LinearRgb& drawn, uint8_t most);

  double time_ = 0;
  std::vector<CellFlashes> cells_;
  std::vector<LinearRgb> shown_;  // each cell's mean colour as last presented
};

// `from` moved `weight` / 255 of the way to `to`, as the mixing draws it.
LinearRgb MixLinear(const LinearRgb& from, const LinearRgb& to, uint8_t weight);
