// scene_table.h — the measured frames of show runs, one file row per frame, and the
// per-scene summary the benchmark table shows.
//
// WriteFrames writes "t scene ms samples fill_ms taps" rows (tab-separated, a header
// first) for the frame-time chart; ReadFrames reads them back. PrintSceneTable prints the
// benchmark's Markdown rows for runs at two thread counts, side by side, in the order the
// scenes first appear: per scene its median frame at both counts (and the 95th
// percentile), and at the first count its distance from the fill limit (the median frame
// against the median time plain OpenGL took to write the same fragments, 1.0 is the limit)
// with the texture taps its fragments make; then the whole show's 95th-percentile frame.
// A figure over several runs is the median of the runs' figures, with their range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameRecord {
  double t;
  int scene;
  double milliseconds;
  uint64_t samples;
  double fillLimitMilliseconds;
  uint64_t taps;
};

using ShowRun = std::vector<FrameRecord>;

// The runs at one rasteriser thread count.
struct ThreadRuns {
  std::string threads;
  std::vector<ShowRun> runs;
};

bool WriteFrames(const std::string& path, const ShowRun& frames);
bool ReadFrames(const std::string& path, ShowRun& frames);
void PrintSceneTable(const ThreadRuns& many, const ThreadRuns& few, double screenSamples);
