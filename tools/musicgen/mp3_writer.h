// mp3_writer.h — encodes finished audio to an MP3 file with libmp3lame.
//
// The file is 48 kHz joint stereo, variable bit rate at LAME's -V2 setting (about
// 190 kbit/s), and starts with the encoder's info frame, which records the encoder delay
// and padding so a gapless decoder returns exactly the frames that were encoded.
// Samples are expected inside [-1, 1]; the master stage keeps them there.
#pragma once

#include <string>

#include "stereo_buffer.h"

// Returns an empty string on success, else what went wrong.
std::string WriteMp3(const StereoBuffer& audio, const std::string& path);
