// mp3_decoder.h — decodes a whole MP3 file into memory with libmpg123.
//
// DecodeMp3File(path) returns the file's 16-bit interleaved stereo frames at the file's own
// rate (mono is doubled to both sides). Decoding is gapless: the encoder's delay and padding
// are cut, so the frame count is the length the encoder was given and a loop has no gap.
// A file that cannot be opened or holds no MP3 audio gives no frames and a reason; a file
// cut short gives the frames before the cut and says so.
//
// It does not resample (resampler.h does), find files or report anything itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mp3Decode {
  std::vector<int16_t> samples;  // interleaved left, right
  int rate = 0;
  int error = 0;        // the library's error code when nothing could be decoded, else 0
  std::string problem;  // why nothing decoded, or what is wrong with what did; empty on a clean file
};

Mp3Decode DecodeMp3File(const std::string& path);
