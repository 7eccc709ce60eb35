/*
 * Measures how much of the screen changes too often in a video. Each frame is averaged in linear
 * light over the grid's cells, and each cell keeps its own history of changes from one frame to
 * the next, so frames must arrive once each and in order. The cells' counts are then gathered into
 * histograms, from which come the count a quarter of the screen reaches and the share over the
 * limit. A separate pass folds those readings into seconds.
 */
#include "flash_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

// The count at least a quarter of the cells reach, from how many cells have each count.
int QuarterCount(const std::vector<int>& cellsWithCount, int cells) {
  // Rounds up, so 10 cells need 3 rather than 2.
  const int quarter = (cells + 3) / 4;
  int reached = 0;
  // Going down from the highest count makes `reached` the number of cells with at least `count`
  // changes. With 8 cells, one at 9 and one at 7, the quarter of 2 is met at 7.
  for (int count = int(cellsWithCount.size()) - 1; count > 0; --count) {
    reached += cellsWithCount[count];
    if (reached >= quarter) return count;
  }
  return 0;
}

}  // namespace

// The cell vectors are sized from grid_, so grid_ must stay declared before them in the class.
FlashAnalysis::FlashAnalysis(int width, int height, double framesPerSecond, double firstTime)
    : width_(width),
      height_(height),
      framesPerSecond_(framesPerSecond),
      firstTime_(firstTime),
      grid_(width, height),
      cells_(grid_.Cells()),
      sums_(grid_.Cells()),
      cellOfColumn_(width) {
  for (int column = 0; column < grid_.Columns(); ++column)
    for (int x = grid_.ColumnBegin(column); x < grid_.ColumnBegin(column + 1); ++x) cellOfColumn_[x] = column;
}

FlashReading FlashAnalysis::AddFrame(const uint8_t* rgb) {
  std::fill(sums_.begin(), sums_.end(), LinearRgb{});
  for (int row = 0; row < grid_.Rows(); ++row) {
    LinearRgb* rowSums = &sums_[size_t(row) * grid_.Columns()];
    for (int y = grid_.RowBegin(row); y < grid_.RowBegin(row + 1); ++y) {
      const uint8_t* pixel = rgb + size_t(y) * width_ * 3;
      for (int x = 0; x < width_; ++x, pixel += 3) {
        LinearRgb& sum = rowSums[cellOfColumn_[x]];
        sum.r += SrgbToLinear(pixel[0]);
        sum.g += SrgbToLinear(pixel[1]);
        sum.b += SrgbToLinear(pixel[2]);
      }
    }
  }

  FlashReading reading;
  // Time comes from the frame number instead of a running sum, so rounding errors do not build up
  // over a long video.
  reading.time = firstTime_ + frames_ / framesPerSecond_;
  ++frames_;
  // Counts above 60 a second cannot happen at 60 frames a second; RecentChanges keeps 64.
  std::vector<int> general(65), red(65);
  for (int row = 0; row < grid_.Rows(); ++row) {
    const int pixelRows = grid_.RowBegin(row + 1) - grid_.RowBegin(row);
    for (int column = 0; column < grid_.Columns(); ++column) {
      const size_t cell = size_t(row) * grid_.Columns() + column;
      const float pixels = float(pixelRows * (grid_.ColumnBegin(column + 1) - grid_.ColumnBegin(column)));
      const LinearRgb mean = {sums_[cell].r / pixels, sums_[cell].g / pixels, sums_[cell].b / pixels};
      // The mean is added before the counts are read, so a change completed by this frame is
      // already in its reading.
      cells_[cell].Add(mean, reading.time, kRuleThresholds);
      ++general[std::min(cells_[cell].GeneralChangesAt(reading.time), 64)];
      ++red[std::min(cells_[cell].RedChangesAt(reading.time), 64)];
    }
  }
  reading.generalChanges = QuarterCount(general, grid_.Cells());
  reading.redChanges = QuarterCount(red, grid_.Cells());
  auto shareOver = [this](const std::vector<int>& cellsWithCount) {
    int over = 0;
    // Starts one above the limit, because a cell exactly at the limit still passes.
    for (size_t count = kChangesAllowedPerSecond + 1; count < cellsWithCount.size(); ++count)
      over += cellsWithCount[count];
    return float(over) / float(grid_.Cells());
  };
  reading.generalOver = shareOver(general);
  reading.redOver = shareOver(red);
  return reading;
}

// Expects readings in time order, since only the last row is compared. Each maximum is taken
// separately, so one row may combine values from different frames, while its time stays that of
// the second's first reading.
std::vector<SecondRow> SecondsOf(const std::vector<FlashReading>& readings) {
  std::vector<SecondRow> rows;
  for (const FlashReading& reading : readings) {
    // A frame within a microsecond of a whole second belongs to it, whatever the rounding.
    const int second = int(std::floor(reading.time + 1e-6));
    if (rows.empty() || rows.back().second != second) rows.push_back({second, {reading.time}});
    FlashReading& worst = rows.back().worst;
    worst.generalChanges = std::max(worst.generalChanges, reading.generalChanges);
    worst.redChanges = std::max(worst.redChanges, reading.redChanges);
    worst.generalOver = std::max(worst.generalOver, reading.generalOver);
    worst.redOver = std::max(worst.redOver, reading.redOver);
  }
  return rows;
}
