// resampler.h — converts decoded 16-bit stereo frames from one rate to another with SDL2's
// audio stream converter, so a stream of any rate plays at the output's rate.
//
// It does nothing else to the sound: no mixing, no volume, no channel changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The frames at `toRate`; false, with `problem` set, if SDL cannot convert them.
bool ResampleStereo16(std::vector<int16_t>& samples, int fromRate, int toRate, std::string& problem);
