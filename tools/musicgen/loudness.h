// loudness.h — loudness and true peak as broadcast meters measure them (EBU R128, libebur128).
//
// IntegratedLoudness gives the gated integrated loudness in LUFS; TruePeakDb the highest
// true peak of either side in dBFS (4x oversampled by the library). Both read the whole
// buffer; they do not change it.
#pragma once

#include "stereo_buffer.h"

double IntegratedLoudness(const StereoBuffer& audio);
double TruePeakDb(const StereoBuffer& audio);
