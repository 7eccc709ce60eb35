/*
 * Turns the built music into data the tests can measure. RecordShowSpectrum plays a file on a
 * virtual clock and samples three spectrum bins per show frame, while DecodedFile returns the
 * plain samples. The remaining functions reduce a recording to one window and summarise it, all
 * selecting through FramesIn.
 */
#include "show_listener.h"

#include <bass.h>
#include <platform/audio_clock.h>
#include <platform/media_path.h>
#include <platform/frequency_bands.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "mp3_decoder.h"

Recording RecordShowSpectrum(const char* windowsName, double seconds) {
  SetExecutableFolder(QB_BUILD_DIR);
  AudioUseVirtualClock(true);
  if (!BASS_Init(-1, kSampleRate, 0, nullptr, nullptr)) throw std::runtime_error("BASS_Init failed");
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, windowsName, 0, 0, BASS_STREAM_PRESCAN);
  if (stream == 0) {
    BASS_Free();
    throw std::runtime_error(std::string(windowsName) + ": the audio library could not open it");
  }
  BASS_ChannelPlay(stream, FALSE);
  BASS_ChannelSetPosition(stream, 0);
  Recording recording;
  // The extra one counts the frame at time 0: at 60 frames a second, 2 seconds would give 121
  // frames.
  const int frames = static_cast<int>(std::floor(seconds * kShowFps)) + 1;
  float bins[kSpectrumBins];
  for (int n = 0; n < frames; ++n) {
    // The clock moves before each reading except the first, which keeps frame n at n / kShowFps.
    if (n > 0) AudioAdvanceVirtualClock(1.0 / kShowFps);
    BASS_ChannelGetData(stream, bins, BASS_DATA_FFT512);
    recording.push_back({static_cast<double>(n) / kShowFps, bins[1], bins[31], bins[90]});
  }
  BASS_Free();
  AudioUseVirtualClock(false);
  return recording;
}

StereoBuffer DecodedFile(const std::string& dataFile) {
  const Mp3Decode decoded = DecodeMp3File(std::string(QB_BUILD_DIR) + "/Data/" + dataFile);
  if (decoded.error != 0 || decoded.rate != kSampleRate) throw std::runtime_error(dataFile + ": " + decoded.problem);
  StereoBuffer audio(decoded.samples.size() / 2);
  for (size_t i = 0; i < audio.Frames(); ++i) {
    // Left and right samples alternate, and 32768 scales them to -1..1: 16384 becomes 0.5.
    audio.left[i] = decoded.samples[2 * i] / 32768.0f;
    audio.right[i] = decoded.samples[2 * i + 1] / 32768.0f;
  }
  return audio;
}

std::vector<ShowFrame> FramesIn(const Recording& recording, Window window) {
  std::vector<ShowFrame> frames;
  // The end is excluded, so windows that touch share no frame.
  std::copy_if(recording.begin(), recording.end(), std::back_inserter(frames),
               [&](const ShowFrame& f) { return f.t >= window.from && f.t < window.to; });
  return frames;
}

// The window's edges count as hits. Hits at 3 and 4 in a window of 0 to 10 leave gaps of 3, 1 and
// 6, so the result is 6; with no hit it is the whole window.
double LongestGap(const Recording& recording, Window window, const std::function<bool(const ShowFrame&)>& hit) {
  double last = window.from, longest = 0.0;
  for (const ShowFrame& frame : FramesIn(recording, window)) {
    if (!hit(frame)) continue;
    longest = std::max(longest, frame.t - last);
    last = frame.t;
  }
  return std::max(longest, window.to - last);
}

double FractionOf(const Recording& recording, Window window, const std::function<bool(const ShowFrame&)>& test) {
  const std::vector<ShowFrame> frames = FramesIn(recording, window);
  if (frames.empty()) return 0.0;
  return static_cast<double>(std::count_if(frames.begin(), frames.end(), test)) / static_cast<double>(frames.size());
}

// The member pointer picks which bin to average, and a window without frames gives 0 instead of
// dividing by zero.
double Mean(const Recording& recording, Window window, float ShowFrame::*bin) {
  const std::vector<ShowFrame> frames = FramesIn(recording, window);
  double sum = 0.0;
  for (const ShowFrame& frame : frames) sum += frame.*bin;
  return frames.empty() ? 0.0 : sum / static_cast<double>(frames.size());
}
