/*
 * Stores measured frames as text rows and condenses them into Markdown rows with a verdict against
 * fixed targets. Column picks one figure from a run's frames, Percentile reduces it to a number
 * for that run, and Across takes the median of those numbers over the runs. PrintSceneTable passes
 * small per-run functions to Across, so frames of different runs are never pooled.
 */
#include "scene_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The targets of the benchmark.
constexpr double kFramesPerSecondMany = 60, kFramesPerSecondFew = 15;
// Both limits below are upper bounds, a ratio and then milliseconds, whereas the frame rates above
// are lower bounds.
constexpr double kFillLimitDistance = 2;
constexpr double kShowPercentile95 = 25;

// Nearest-rank percentile: the smallest value that `fraction` of the values do not exceed.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Ranks count from 1: ten values at 0.95 give 9.5, so rank 10, the largest; four at 0.5 give
  // rank 2, the lower middle one, not an average. The clamp keeps a fraction of 0 from indexing
  // before the start.
  size_t rank = static_cast<size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

const char* Met(bool met) {
  return met ? "met" : "**missed**";
}

// One figure of every run: the median of them, and "a to b" when they differ.
struct OverRuns {
  double median;
  std::string range;
};

// `format` must take exactly one double. Runs of 14 and 16 ms with "%.1f" give median 14 and "
// (14.0 to 16.0)"; a single run leaves the range empty, so the row shows no brackets.
OverRuns Across(const std::vector<ShowRun>& runs, const std::function<double(const ShowRun&)>& figure,
                const char* format) {
  std::vector<double> values;
  for (const ShowRun& run : runs) values.push_back(figure(run));
  OverRuns result{Percentile(values, 0.5), ""};
  if (values.size() > 1) {
    char text[64];
    std::snprintf(text, sizeof text, format, *std::min_element(values.begin(), values.end()));
    result.range = std::string(" (") + text + " to ";
    std::snprintf(text, sizeof text, format, *std::max_element(values.begin(), values.end()));
    result.range += std::string(text) + ")";
  }
  return result;
}

// A negative scene selects the frames of the whole run.
std::vector<double> Column(const ShowRun& run, int scene, double FrameRecord::*field) {
  std::vector<double> values;
  for (const FrameRecord& f : run)
    if (f.scene == scene || scene < 0) values.push_back(f.*field);
  return values;
}

double SceneMedian(const ShowRun& run, int scene) {
  return Percentile(Column(run, scene, &FrameRecord::milliseconds), 0.5);
}

// Divides the scene's median frame by its median limit, rather than taking the median of per-frame
// ratios. A limit of 0, as when the scene has no frames, gives 0 instead of a division by zero.
double FillDistance(const ShowRun& run, int scene) {
  const double limit = Percentile(Column(run, scene, &FrameRecord::fillLimitMilliseconds), 0.5);
  return limit > 0 ? SceneMedian(run, scene) / limit : 0;
}

std::string Runs(const ThreadRuns& runs) {
  return std::to_string(runs.runs.size()) + (runs.runs.size() == 1 ? " run" : " runs");
}

}  // namespace

bool WriteFrames(const std::string& path, const ShowRun& frames) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "t\tscene\tms\tsamples\tfill_ms\ttaps\n");
  for (const FrameRecord& f : frames)
    std::fprintf(file, "%.3f\t%d\t%.3f\t%llu\t%.3f\t%llu\n", f.t, f.scene, f.milliseconds,
                 static_cast<unsigned long long>(f.samples), f.fillLimitMilliseconds,
                 static_cast<unsigned long long>(f.taps));
  // Buffered rows may reach the disk only at the close, so its result counts towards success.
  return std::fclose(file) == 0;
}

// Skips the header and appends to `frames` without clearing it. A row that doesn't parse, even a
// blank one, ends the read with false and leaves the earlier rows in place; a header alone is also
// a failure.
bool ReadFrames(const std::string& path, ShowRun& frames) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return false;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    FrameRecord f{};
    if (!(fields >> f.t >> f.scene >> f.milliseconds >> f.samples >> f.fillLimitMilliseconds >> f.taps)) return false;
    frames.push_back(f);
  }
  return !frames.empty();
}

void PrintSceneTable(const ThreadRuns& many, const ThreadRuns& few, double screenSamples) {
  if (many.runs.empty() || few.runs.empty()) return;
  // The first run at the first thread count decides which scenes get rows and in what order.
  std::vector<int> order;
  for (const FrameRecord& f : many.runs[0])
    if (std::find(order.begin(), order.end(), f.scene) == order.end()) order.push_back(f.scene);

  for (int scene : order) {
    auto median = [scene](const ShowRun& run) { return SceneMedian(run, scene); };
    auto p95 = [scene](const ShowRun& run) { return Percentile(Column(run, scene, &FrameRecord::milliseconds), 0.95); };
    const OverRuns fast = Across(many.runs, median, "%.1f"), slow = Across(few.runs, median, "%.1f");
    const OverRuns fastP95 = Across(many.runs, p95, "%.1f"), slowP95 = Across(few.runs, p95, "%.1f");
    const size_t fastFrames = Column(many.runs[0], scene, &FrameRecord::milliseconds).size();
    const size_t slowFrames = Column(few.runs[0], scene, &FrameRecord::milliseconds).size();
    // The verdict needs both rates at once: a median of at most 16.67 ms at the first thread count
    // and 66.67 ms at the second.
    std::printf(
        "| scene %d: median frame, LP_NUM_THREADS=%s and %s | %.2f ms (%.0f fps)%s and %.2f ms (%.0f fps)%s; "
        "p95 %.2f and %.2f ms; %zu and %zu frames a run, median of %s and %s | %.0f fps and %.0f fps or more | %s |\n",
        scene, many.threads.c_str(), few.threads.c_str(), fast.median, 1000 / fast.median, fast.range.c_str(),
        slow.median, 1000 / slow.median, slow.range.c_str(), fastP95.median, slowP95.median, fastFrames, slowFrames,
        Runs(many).c_str(), Runs(few).c_str(), kFramesPerSecondMany, kFramesPerSecondFew,
        Met(1000 / fast.median >= kFramesPerSecondMany && 1000 / slow.median >= kFramesPerSecondFew));

    auto distance = [scene](const ShowRun& run) { return FillDistance(run, scene); };
    const OverRuns fill = Across(many.runs, distance, "%.2f");
    const ShowRun& first = many.runs[0];
    const double limit = Percentile(Column(first, scene, &FrameRecord::fillLimitMilliseconds), 0.5);
    // The limit, screens and taps shown beside the ratio describe the first run only, while the
    // ratio is a median over the runs. Samples and taps are integers, which Column's pointer to a
    // double member can't select, hence this loop.
    double samples = 0, taps = 0;
    std::vector<double> frameSamples;
    for (const FrameRecord& f : first) {
      if (f.scene != scene) continue;
      samples += double(f.samples);
      taps += double(f.taps);
      frameSamples.push_back(double(f.samples));
    }
    // `screenSamples` is one screen's fragments: at 1024 x 768, a median of 1572864 samples is 2.0
    // screens. Taps are divided as totals, so frames with more fragments weigh more.
    const double screens = Percentile(frameSamples, 0.5) / screenSamples;
    std::printf(
        "| scene %d: against the fill limit, LP_NUM_THREADS=%s | %.2f%s (limit %.2f ms for %.1f screens of "
        "fragments, %.2f texture taps a fragment) | %.0f or less | %s |\n",
        scene, many.threads.c_str(), fill.median, fill.range.c_str(), limit, screens,
        samples > 0 ? taps / samples : 0.0, kFillLimitDistance, Met(fill.median <= kFillLimitDistance));
  }
  // Scene -1 ranks all frames of a run together, so a scene with more frames has more influence.
  auto showP95 = [](const ShowRun& run) { return Percentile(Column(run, -1, &FrameRecord::milliseconds), 0.95); };
  const OverRuns whole = Across(many.runs, showP95, "%.1f");
  std::printf(
      "| the whole show: 95th-percentile frame, LP_NUM_THREADS=%s | %.2f ms%s, median of %s | %.0f ms or less | %s |\n",
      many.threads.c_str(), whole.median, whole.range.c_str(), Runs(many).c_str(), kShowPercentile95,
      Met(whole.median <= kShowPercentile95));
}
