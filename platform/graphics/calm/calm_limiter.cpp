#include "calm_limiter.h"

#include <algorithm>

namespace {

// How much a held cell's weight may rise from one cell to the next, so that a held region
// fades into the picture around it instead of ending at a cell's edge.
constexpr int kWeightStepPerCell = 8;

// Lowers each weight to at most a neighbour's (eight around it) plus the step, in two
// sweeps: from the top left, then from the bottom right.
void SoftenEdges(std::vector<uint8_t>& weights, int columns, int rows) {
  auto lower = [&](int column, int row, int fromColumn, int fromRow) {
    if (fromColumn < 0 || fromColumn >= columns || fromRow < 0 || fromRow >= rows) return;
    uint8_t& weight = weights[size_t(row) * columns + column];
    weight = uint8_t(std::min<int>(weight, weights[size_t(fromRow) * columns + fromColumn] + kWeightStepPerCell));
  };
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      lower(column, row, column - 1, row);
      lower(column, row, column - 1, row - 1);
      lower(column, row, column, row - 1);
      lower(column, row, column + 1, row - 1);
    }
  for (int row = rows - 1; row >= 0; --row)
    for (int column = columns - 1; column >= 0; --column) {
      lower(column, row, column + 1, row);
      lower(column, row, column + 1, row + 1);
      lower(column, row, column, row + 1);
      lower(column, row, column - 1, row + 1);
    }
}

}  // namespace

LinearRgb MixLinear(const LinearRgb& from, const LinearRgb& to, uint8_t weight) {
  // The ends exactly: a cell shown as drawn is the drawn frame's, byte for byte.
  if (weight == 255) return to;
  if (weight == 0) return from;
  const float part = float(weight) / 255.0f;
  return {from.r + (to.r - from.r) * part, from.g + (to.g - from.g) * part, from.b + (to.b - from.b) * part};
}

bool CalmLimiter::Allowed(size_t cell, const LinearRgb& drawn, uint8_t weight) {
  const bool generalSpent = cells_[cell].GeneralChangesAt(time_) >= kCalmChangesPerSecond;
  const bool redSpent = cells_[cell].RedChangesAt(time_) >= kCalmChangesPerSecond;
  if (!generalSpent && !redSpent) return true;
  const CellChanges changes = cells_[cell].Try(MixLinear(shown_[cell], drawn, weight), kCalmThresholds);
  return !(changes.general && generalSpent) && !(changes.red && redSpent);
}

uint8_t CalmLimiter::LargestAllowed(size_t cell, const LinearRgb& drawn, uint8_t most) {
  if (Allowed(cell, drawn, most)) return most;
  // Weight 0 shows the cell as it was, which completes nothing: search between the two.
  int low = 0, high = most;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (Allowed(cell, drawn, uint8_t(middle)) ? low : high) = middle;
  }
  return uint8_t(low);
}

bool CalmLimiter::Decide(const std::vector<LinearRgb>& drawn, int columns, int rows, double seconds,
                         std::vector<uint8_t>& weights) {
  weights.assign(drawn.size(), 255);
  if (drawn.size() != shown_.size()) {
    time_ = 0;
    cells_.assign(drawn.size(), CellFlashes());
    shown_ = drawn;
    for (size_t i = 0; i < drawn.size(); ++i) cells_[i].Add(drawn[i], time_, kCalmThresholds);
    return false;
  }
  time_ += std::max(seconds, 0.0);
  bool held = false;
  for (size_t i = 0; i < drawn.size(); ++i) {
    weights[i] = LargestAllowed(i, drawn[i], 255);
    held = held || weights[i] < 255;
  }
  if (held) SoftenEdges(weights, columns, rows);
  for (size_t i = 0; i < drawn.size(); ++i) {
    // A lower weight keeps a cell nearer where it was; in saturated red's measure, which
    // is not straight in the weight, it may not, so it is asked again.
    if (weights[i] < 255) weights[i] = LargestAllowed(i, drawn[i], weights[i]);
    shown_[i] = MixLinear(shown_[i], drawn[i], weights[i]);
    cells_[i].Add(shown_[i], time_, kCalmThresholds);
  }
  return held;
}
