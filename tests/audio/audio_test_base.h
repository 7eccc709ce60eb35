// audio_test_base.h — a GoogleTest fixture that runs the audio library on the virtual clock
// over the fixture files, collecting reports instead of printing them.
#pragma once

#include <bass.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fixtures.h"

class AudioTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<std::string> reports;
};

// Opens a fixture stream; fails the test if it cannot.
HSTREAM Open(const char* name, DWORD flags = 0);
// The stream's spectrum now, through BASS_ChannelGetData.
std::vector<float> Read(HSTREAM stream);
// The spectrum of `samples` (interleaved stereo) from `frame`, silent past the end.
std::vector<float> OfflineSpectrum(const std::vector<int16_t>& samples, uint64_t frame);
// The frames of a file in the media folder, as the library decodes them.
std::vector<int16_t> Decoded(const char* name);
