// av_offsets.h — how far the pictures were from the music heard with them.
//
// ReadPresentedFrames reads the program's picture and sound log (QUELLBRIGHT_AV_LOG: per
// presented show frame the CLOCK_MONOTONIC second, the show time, and the soundtrack second
// the program believed heard, or "-"). OffsetsAgainstRecording puts each frame beside the
// recording of what was played: the music second the recording held at that moment (from
// the runs of music_match.h and the recording's clock), and gives the show time less that
// second, for every frame that falls in a run. Summary gives the median and the worst of
// their sizes and the size 95 % of them keep, and the median size of the heard estimate's
// error. It neither records nor matches by itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "music_match.h"

struct PresentedFrame {
  double monotonic = 0;
  double showTime = 0;
  bool heardKnown = false;
  double heard = 0;  // what the program believed heard
};

std::vector<PresentedFrame> ReadPresentedFrames(const std::string& path);

struct FrameOffset {
  double monotonic = 0;
  double showTime = 0;
  double offset = 0;  // show time less the music second played then; positive: picture ahead
  bool heardKnown = false;
  double heardError = 0;  // the second the program believed heard less the one played
};

// `recordedSecondAt` maps a CLOCK_MONOTONIC second to a second of the recording.
std::vector<FrameOffset> OffsetsAgainstRecording(const std::vector<PresentedFrame>& frames,
                                                 const std::vector<Run>& runs,
                                                 const std::function<double(double)>& recordedSecondAt);

struct OffsetSummary {
  size_t frames = 0;
  double median = 0;     // of the sizes, seconds
  double nearlyAll = 0;  // 95 % of the frames are closer
  double worst = 0;
  double heardMedian = 0;  // of the heard estimate's error, where the program had one
};
OffsetSummary Summarise(const std::vector<FrameOffset>& offsets);
