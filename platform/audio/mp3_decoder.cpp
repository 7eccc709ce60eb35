/*
 * Decodes an MP3 file block by block into one growing vector of samples. DecodeMp3File fixes the
 * output format before opening the file, then reads until the library reports the end or an error.
 * If no audio came out, the result is a Failure with an error code; once some has, a later stop
 * fills only `problem` and the samples are kept.
 */
#include "mp3_decoder.h"

#include <bass.h>
#include <mpg123.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct HandleCloser {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using DecoderHandle = std::unique_ptr<mpg123_handle, HandleCloser>;

Mp3Decode Failure(int error, std::string problem) {
  Mp3Decode result;
  result.error = error;
  result.problem = std::move(problem);
  return result;
}

// Accepts every rate the library decodes, always as 16-bit stereo.
void AllowStereo16AtAnyRate(mpg123_handle* handle) {
  // Clears the formats accepted by default, so that only the ones added below remain. The read
  // loop relies on this when it treats the decoded bytes as 16-bit samples.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

std::string Seconds(uint64_t frames, int rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / rate);
  return text;
}

}  // namespace

Mp3Decode DecodeMp3File(const std::string& path) {
  int status = MPG123_OK;
  DecoderHandle handle(mpg123_new(nullptr, &status));
  if (!handle) return Failure(BASS_ERROR_MEM, mpg123_plain_strerror(status));
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
  AllowStereo16AtAnyRate(handle.get());
  if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
    return Failure(BASS_ERROR_FILEOPEN, std::string("cannot open: ") + mpg123_strerror(handle.get()));
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
    return Failure(BASS_ERROR_FILEFORM, "not an MP3 file (no MPEG audio frame found)");
  }
  // With an encoder's info frame the length is exact before decoding; then a shortfall is a cut.
  long accurate = 0;
  mpg123_getstate(handle.get(), MPG123_ACCURATE, &accurate, nullptr);
  // -1 stands for an unknown length and turns off both the reservation and the truncation check.
  const off_t announced = accurate ? mpg123_length(handle.get()) : off_t{-1};

  Mp3Decode result;
  result.rate = static_cast<int>(rate);
  // The info frame is the file's word, not a fact: a forged one must not reserve gigabytes.
  // No MPEG audio frame shorter than 24 bytes holds more than 1152 sample frames.
  std::error_code sizeUnknown;
  const uintmax_t mostFrames = std::filesystem::file_size(path, sizeUnknown) / 24 * 1152;
  // A 240000-byte file allows 10000 * 1152 = 11520000 frames. An announced length above the limit
  // only loses the reservation; decoding goes on and the vector grows as needed.
  if (announced > 0 && !sizeUnknown && static_cast<uintmax_t>(announced) <= mostFrames)
    result.samples.reserve(static_cast<size_t>(announced) * 2);
  unsigned char block[16384];
  for (;;) {
    size_t bytes = 0;
    status = mpg123_read(handle.get(), block, sizeof block, &bytes);
    const int16_t* frames = reinterpret_cast<const int16_t*>(block);
    // Appended before the status is looked at, so bytes delivered together with the end or an
    // error are kept.
    result.samples.insert(result.samples.end(), frames, frames + bytes / sizeof(int16_t));
    if (status == MPG123_DONE) break;
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
      result.problem = std::string("decoding stopped: ") + mpg123_strerror(handle.get());
      break;
    }
  }
  const uint64_t decoded = result.samples.size() / 2;
  if (decoded == 0) return Failure(BASS_ERROR_FILEFORM, "no MP3 audio in the file");
  // An earlier decoding error keeps its own message. Otherwise 220500 frames of an announced
  // 441000 at 44100 Hz give "truncated: 5.00 s of 10.00 s decoded".
  if (result.problem.empty() && announced > 0 && decoded < static_cast<uint64_t>(announced)) {
    result.problem = "truncated: " + Seconds(decoded, result.rate) + " of " +
                     Seconds(static_cast<uint64_t>(announced), result.rate) + " decoded";
  }
  return result;
}
