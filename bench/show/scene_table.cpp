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

const char* Met(bool met) {
  return met ? "met" : "**missed**";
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

  for (int scene : order) {
    std::vector<double> times, limits, screens;
    for (const FrameRecord& f : frames) {
      if (f.scene != scene) continue;
      times.push_back(f.milliseconds);
      limits.push_back(f.fillLimitMilliseconds);
      screens.push_back(double(f.samples) / screenSamples);
    }
    const double median = Percentile(times, 0.5), limit = Percentile(limits, 0.5), ratio = median / limit;
    std::printf(
        "| scene %d: frame time | median %.2f ms (%.0f fps), p95 %.2f ms, %zu frames | median 60 fps or more | %s |\n",
        scene, median, 1000 / median, Percentile(times, 0.95), times.size(), Met(1000 / median >= 60));
    std::printf(
        "| scene %d: against the fill limit | %.2f (%.2f ms for %.1f screens of fragments) | 1.3 or less | %s |\n",
        scene, ratio, limit, Percentile(screens, 0.5), Met(ratio <= 1.3));
  }
}
