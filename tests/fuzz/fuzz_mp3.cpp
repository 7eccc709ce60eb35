// Feeds arbitrary bytes to the music path as the show uses it: the stream is opened from a
// file (decoded whole and resampled to the output's rate), played, read for a spectrum,
// moved and freed. None of it may crash, hang or allocate without bound, whatever the
// file holds. The output is the library's "no sound" device, so nothing needs a sound card.
#include <bass.h>
#include <platform/media_path.h>
#include <platform/report.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {
std::string g_file;  // the input, where the stream finds it: beside the "executable"
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/quellbright-fuzz-mp3-XXXXXX";
  if (!mkdtemp(folder)) abort();
  SetExecutableFolder(folder);  // streams are looked for beside the executable first
  g_file = std::string(folder) + "/fuzz.mp3";
  SetReportSink([](const std::string&) {});  // bad files are the point; their lines are noise
  if (!BASS_Init(0, 48000, 0, nullptr, nullptr)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(g_file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, "fuzz.mp3", 0, 0, BASS_STREAM_PRESCAN);
  if (!stream) return 0;
  float spectrum[256];
  BASS_ChannelPlay(stream, FALSE);
  BASS_ChannelGetData(stream, spectrum, BASS_DATA_FFT512);
  BASS_ChannelSetPosition(stream, BASS_ChannelGetLength(stream) / 2);
  BASS_ChannelGetData(stream, spectrum, BASS_DATA_FFT512);
  BASS_StreamFree(stream);
  return 0;
}
