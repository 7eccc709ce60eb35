/*
 * Measures how far picture and music were apart from a log of presented frames and a recording.
 * The log is read into frames, each frame's moment is mapped through the recording to a music
 * second, and the differences are reduced to a few sizes. Signs are kept per frame and dropped
 * only in the summary.
 */
#include "av_offsets.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

std::vector<PresentedFrame> ReadPresentedFrames(const std::string& path) {
  std::vector<PresentedFrame> frames;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    PresentedFrame frame;
    std::string heard;
    // Lines without three fields are skipped, and a file that can't be opened gives no frames.
    if (!(fields >> frame.monotonic >> frame.showTime >> heard)) continue;
    frame.heardKnown = heard != "-";
    if (frame.heardKnown) frame.heard = std::stod(heard);
    frames.push_back(frame);
  }
  return frames;
}

std::vector<FrameOffset> OffsetsAgainstRecording(const std::vector<PresentedFrame>& frames,
                                                 const std::vector<Run>& runs,
                                                 const std::function<double(double)>& recordedSecondAt) {
  std::vector<FrameOffset> offsets;
  for (const PresentedFrame& frame : frames) {
    const double recorded = recordedSecondAt(frame.monotonic);
    for (const Run& run : runs) {
      // A run includes its start but not its end, so a frame where two runs meet counts once, in
      // the later one.
      if (recorded < run.recordedFrom || recorded >= run.recordedFrom + run.seconds) continue;
      // With a run recorded from 10 that holds music from 30, recorded second 12 is music second
      // 32.
      const double music = run.musicFrom + (recorded - run.recordedFrom);
      offsets.push_back({frame.monotonic, frame.showTime, frame.showTime - music, frame.heardKnown,
                         frame.heardKnown ? frame.heard - music : 0.0});
      break;
    }
  }
  return offsets;
}

OffsetSummary Summarise(const std::vector<FrameOffset>& offsets) {
  OffsetSummary summary;
  summary.frames = offsets.size();
  if (offsets.empty()) return summary;
  std::vector<double> sizes;
  for (const FrameOffset& offset : offsets) sizes.push_back(std::fabs(offset.offset));
  std::sort(sizes.begin(), sizes.end());
  // For an even count this is the upper middle value: index 2 of 4.
  summary.median = sizes[sizes.size() / 2];
  summary.nearlyAll = sizes[sizes.size() * 95 / 100];
  summary.worst = sizes.back();
  std::vector<double> heardSizes;
  for (const FrameOffset& offset : offsets)
    if (offset.heardKnown) heardSizes.push_back(std::fabs(offset.heardError));
  if (!heardSizes.empty()) {
    std::nth_element(heardSizes.begin(), heardSizes.begin() + heardSizes.size() / 2, heardSizes.end());
    summary.heardMedian = heardSizes[heardSizes.size() / 2];
  }
  return summary;
}
