/*
 * Runs the audio library on a clock that tests move by hand and offers two routes to a spectrum:
 * through the playing stream, or computed directly from samples. SetUp builds the fixture files
 * first, then switches the clock before BASS_Init; TearDown frees the library before restoring the
 * clock.
 */
#include "audio_test_base.h"

#include <platform/audio_clock.h>
#include <platform/media_path.h>
#include <platform/report.h>
#include <platform/frequency_bands.h>

#include <algorithm>

#include "mp3_decoder.h"

void AudioTest::SetUp() {
  Fixtures();
  SetReportSink([this](const std::string& line) { reports.push_back(line); });
  AudioUseVirtualClock(true);
  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
}

void AudioTest::TearDown() {
  BASS_Free();
  AudioUseVirtualClock(false);
  AudioSetPaused(false);
  SetReportSink(nullptr);
}

HSTREAM Open(const char* name, DWORD flags) {
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, name, 0, 0, flags);
  EXPECT_NE(stream, 0u) << name << ": error " << BASS_ErrorGetCode();
  return stream;
}

std::vector<float> Read(HSTREAM stream) {
  // Prefilled with -1 so that a bin the library left unwritten is not mistaken for silence.
  std::vector<float> out(kSpectrumBins, -1.0f);
  EXPECT_EQ(BASS_ChannelGetData(stream, out.data(), BASS_DATA_FFT512), 2048u);
  return out;
}

std::vector<float> OfflineSpectrum(const std::vector<int16_t>& samples, uint64_t frame) {
  std::vector<int16_t> window(2 * kSpectrumWindowFrames, 0);
  // Clamping keeps the unsigned subtraction below from wrapping: past the end, count is 0 and the
  // window stays silent.
  const size_t first = std::min<size_t>(2 * frame, samples.size());
  const size_t count = std::min(window.size(), samples.size() - first);
  std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(first), count, window.begin());
  std::vector<float> out(kSpectrumBins);
  ComputeSpectrum512(window.data(), out.data());
  return out;
}

std::vector<int16_t> Decoded(const char* name) {
  return DecodeMp3File(ExecutableFolder() + "/" + name).samples;
}
