// resampler.h — converts decoded 16-bit stereo frames from one rate to another with
// libsyn123 (mpg123's companion library), so a stream of any rate plays at the output's rate.
//
// The output holds exactly the frames the rate ratio gives for the input and starts with the
// input's first frame (the resampler's delay is a few frames), so lengths and positions in
// the converted stream stay true to the file. It does nothing else to the sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Converts `samples` in place to `toRate`; false, with `problem` set, if that cannot be done.
bool ResampleStereo16(std::vector<int16_t>& samples, int fromRate, int toRate, std::string& problem);
