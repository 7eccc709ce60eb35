#include "scene_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Nearest-rank percentile: the smallest value that `fraction` of the values do not exceed.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  size_t rank = static_cast<size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

}  // namespace

bool WriteFrames(const std::string& path, const std::vector<FrameRecord>& frames) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "t\tscene\tms\tsamples\tfill_ms\n");
  for (const FrameRecord& f : frames)
    std::fprintf(file, "%.3f\t%d\t%.3f\t%llu\t%.3f\n", f.t, f.scene, f.milliseconds,
                 static_cast<unsigned long long>(f.samples), f.fillLimitMilliseconds);
  return std::fclose(file) == 0;
}

void PrintSceneTable(const std::vector<FrameRecord>& frames, double screenSamples) {
  std::vector<int> order;
  for (const FrameRecord& f : frames)
    if (std::find(order.begin(), order.end(), f.scene) == order.end()) order.push_back(f.scene);

  std::printf(
      "| scene | frames | median ms | fps at median | p95 ms | screens of fragments | fill limit ms | "
      "ratio to fill limit |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int scene : order) {
    std::vector<double> times, limits, screens;
    for (const FrameRecord& f : frames) {
      if (f.scene != scene) continue;
      times.push_back(f.milliseconds);
      limits.push_back(f.fillLimitMilliseconds);
      screens.push_back(double(f.samples) / screenSamples);
    }
    double median = Percentile(times, 0.5), limit = Percentile(limits, 0.5);
    std::printf("| %d | %zu | %.2f | %.0f | %.2f | %.1f | %.2f | %.2f |\n", scene, times.size(), median, 1000 / median,
                Percentile(times, 0.95), Percentile(screens, 0.5), limit, median / limit);
  }
}
