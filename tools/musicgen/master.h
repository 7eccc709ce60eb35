// master.h — the last stage of the mix: level to a loudness target under a true-peak ceiling.
//
// Master scales the mix to `targetLufs` integrated loudness and limits it so its true peak
// stays at `ceilingDb` dBFS; because limiting lowers the loudness a little, it measures
// again and corrects the gain, up to four times, until the target is met within a tenth
// of a LU. It returns what the meters read on the finished buffer.
#pragma once

#include "stereo_buffer.h"

struct MasterReading {
  double loudnessLufs;
  double truePeakDb;
};

MasterReading Master(StereoBuffer& mix, double targetLufs, double ceilingDb);
