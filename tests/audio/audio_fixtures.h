// audio_fixtures.h — test signals, encoded to MP3 with libmp3lame into a private media folder.
//
// MediaFolder makes a fresh temporary folder and points the media search at it, so the
// audio library finds fixture files by the relative names the show uses. The signals are
// 16-bit interleaved stereo; EncodeMp3 writes them as a gapless MP3 (with the encoder's
// info frame holding delay and padding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kRate = 48000;

class MediaFolder {
 public:
  MediaFolder();
  ~MediaFolder();
  MediaFolder(const MediaFolder&) = delete;
  MediaFolder& operator=(const MediaFolder&) = delete;
  const std::string& Path() const { return path_; }
  // Writes `bytes` to `name` (a relative path; folders are created) inside the folder.
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// A sine of `amplitude` (1 = full scale) at `hz`, on both sides.
std::vector<int16_t> Sine(double hz, double amplitude, int frames, int rate = kRate);
std::vector<int16_t> Silence(int frames);
// One period of bin 1's sine (512 frames) at half scale every `spacing` frames, from frame 0.
std::vector<int16_t> ClickTrain(int spacing, int frames);

// The MP3 file of interleaved `samples` with `channels` (1 or 2) at `rate`.
std::string EncodeMp3(const std::vector<int16_t>& samples, int channels, int rate = kRate);

// The frequency at the centre of spectrum bin `bin` at 48000 Hz.
inline double BinHz(int bin) {
  return bin * static_cast<double>(kRate) / 512.0;
}

// The fixture files, written once per test program into one media folder:
// sine8.mp3 (bin 8's sine at half scale, 2 s), silence.mp3 (1 s), clicks.mp3 (a click every
// 0.25 s, 2 s), loop.mp3 (a click every 7000 frames, 62345 frames: no whole number of MP3
// frames), mono44k.mp3 (mono, 44100 Hz, bin 16's sine at half scale, 1 s), and the bad files
// empty.mp3, text.mp3 and truncated.mp3 (the first 40% of sine8.mp3).
struct FixtureFiles {
  FixtureFiles();
  MediaFolder folder;
  std::vector<int16_t> sine8, silence, clicks, loop;  // what was encoded
};
const FixtureFiles& Fixtures();
