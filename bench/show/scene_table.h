// scene_table.h — the measured frames of a show run, one file row per frame, and the
// per-scene summary the benchmark table shows.
//
// WriteFrames writes "t scene ms samples fill_ms" rows (tab-separated, a header first)
// for the frame-time chart. PrintSceneTable prints two rows of the benchmark's Markdown
// table per scene, in the order the scenes first appear: the median, 95th-percentile and
// count of its frame times, and its distance from the fill limit: the median frame
// against the median time plain OpenGL took to write the same fragments (1.0 is the
// limit), each with its target and whether it was met.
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
};

bool WriteFrames(const std::string& path, const std::vector<FrameRecord>& frames);
void PrintSceneTable(const std::vector<FrameRecord>& frames, double screenSamples);
