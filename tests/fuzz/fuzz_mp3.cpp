// Feeds arbitrary bytes to the music path as the show uses it: the stream is opened from a
// file (decoded whole and resampled to the output's rate), played, read for a spectrum,
// moved and freed. None of it may crash, hang or allocate without bound, whatever the
// file holds. The output is the library's "no sound" device, so nothing needs a sound card.
#include <bass.h>
#include <platform/report.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {
constexpr const char* kFileName = "fuzz.mp3";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The stream is looked for beside the executable, then in the working directory.
  char folder[] = "/tmp/quellbright-fuzz-mp3-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) abort();
  SetReportSink([](const std::string&) {});  // bad files are the point; their lines are noise
  if (!BASS_Init(0, 48000, 0, nullptr, nullptr)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(kFileName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, kFileName, 0, 0, BASS_STREAM_PRESCAN);
  if (!stream) return 0;
  float spectrum[256];
  BASS_ChannelPlay(stream, FALSE);
  BASS_ChannelGetData(stream, spectrum, BASS_DATA_FFT512);
  BASS_ChannelSetPosition(stream, BASS_ChannelGetLength(stream) / 2);
  BASS_ChannelGetData(stream, spectrum, BASS_DATA_FFT512);
  BASS_StreamFree(stream);
  return 0;
}
