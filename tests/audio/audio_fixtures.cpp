/*
 * Makes test signals as interleaved 16-bit samples, encodes them in memory and writes them to a
 * temporary folder that is deleted with its owner. FixtureFiles keeps the raw samples beside the
 * files, so tests can compare decoded audio with what went in. Fixtures builds the set on its
 * first call and shares it afterwards.
 */
#include "audio_fixtures.h"

#include <lame/lame.h>
#include <platform/media_path.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

MediaFolder::MediaFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quellbright-audio-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  SetExecutableFolder(path_);
}

MediaFolder::~MediaFolder() {
  // The overload with an error code does not throw, which matters because an exception leaving a
  // destructor ends the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void MediaFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<int16_t> Sine(double hz, double amplitude, int frames, int rate) {
  std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
  for (int n = 0; n < frames; ++n) {
    // Amplitude must not exceed 1: full scale peaks at 32767, the largest value an int16_t holds.
    const double value = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * n / rate);
    samples[2 * n] = samples[2 * n + 1] = static_cast<int16_t>(std::lround(value));
  }
  return samples;
}

std::vector<int16_t> Silence(int frames) {
  return std::vector<int16_t>(2 * static_cast<size_t>(frames), 0);
}

std::vector<int16_t> ClickTrain(int spacing, int frames) {
  std::vector<int16_t> samples = Silence(frames);
  // Bin 1 is 93.75 Hz, and 48000 / 93.75 = 512 frames, so each click is one full period that
  // starts and ends near zero.
  const std::vector<int16_t> click = Sine(BinHz(1), 0.5, 512);
  // A click that would not fit whole is left out. With spacing 7000 and 62345 frames the last of
  // nine starts at 56000.
  for (int start = 0; start + 512 <= frames; start += spacing) {
    std::copy(click.begin(), click.end(), samples.begin() + 2 * start);
  }
  return samples;
}

std::string EncodeMp3(const std::vector<int16_t>& samples, int channels, int rate) {
  lame_t encoder = lame_init();
  lame_set_in_samplerate(encoder, rate);
  lame_set_out_samplerate(encoder, rate);
  lame_set_num_channels(encoder, channels);
  lame_set_mode(encoder, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(encoder, 256);
  lame_set_quality(encoder, 2);
  lame_set_bWriteVbrTag(encoder, 1);
  if (lame_init_params(encoder) < 0) throw std::runtime_error("lame_init_params failed");
  const int frames = static_cast<int>(samples.size()) / channels;
  // Encoding and flushing share this buffer, which does not grow: 96000 frames get 120000 + 15392
  // = 135392 bytes.
  std::string mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 + 8192, '\0');
  unsigned char* out = reinterpret_cast<unsigned char*>(mp3.data());
  int written = 0;
  if (channels == 2) {
    written = lame_encode_buffer_interleaved(encoder, const_cast<short*>(samples.data()), frames, out,
                                             static_cast<int>(mp3.size()));
  } else {
    written = lame_encode_buffer(encoder, samples.data(), nullptr, frames, out, static_cast<int>(mp3.size()));
  }
  if (written < 0) throw std::runtime_error("lame_encode_buffer failed");
  const int flushed = lame_encode_flush(encoder, out + written, static_cast<int>(mp3.size()) - written);
  if (flushed < 0) throw std::runtime_error("lame_encode_flush failed");
  mp3.resize(static_cast<size_t>(written + flushed));
  // The first frame was a placeholder for the info frame with the delay and padding.
  unsigned char tag[4096];
  const size_t tagSize = lame_get_lametag_frame(encoder, tag, sizeof tag);
  // Overwrites the placeholder in place, so the file's length stays the same. It has to follow the
  // flush, when the final padding is known.
  std::copy(tag, tag + tagSize, mp3.begin());
  lame_close(encoder);
  return mp3;
}

namespace {
std::vector<int16_t> LeftOnly(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> mono(stereo.size() / 2);
  // Sine writes the same value to both sides, so dropping the right one loses nothing.
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = stereo[2 * i];
  return mono;
}
}  // namespace

FixtureFiles::FixtureFiles()
    : sine8(Sine(BinHz(8), 0.5, 2 * kRate)),
      silence(Silence(kRate)),
      clicks(ClickTrain(kRate / 4, 2 * kRate)),
      loop(ClickTrain(7000, 62345)) {
  const std::string sine8File = EncodeMp3(sine8, 2);
  folder.Write("sine8.mp3", sine8File);
  folder.Write("silence.mp3", EncodeMp3(silence, 2));
  folder.Write("clicks.mp3", EncodeMp3(clicks, 2));
  folder.Write("loop.mp3", EncodeMp3(loop, 2));
  folder.Write("mono44k.mp3", EncodeMp3(LeftOnly(Sine(BinHz(16), 0.5, 44100, 44100)), 1, 44100));
  folder.Write("empty.mp3", "");
  folder.Write("text.mp3", std::string(2000, 'x') + "\nthis is not music\n");
  // Multiplies before dividing; 2 / 5 on its own would be 0 in integers.
  folder.Write("truncated.mp3", sine8File.substr(0, sine8File.size() * 2 / 5));
}

const FixtureFiles& Fixtures() {
  static const FixtureFiles files;
  return files;
}
