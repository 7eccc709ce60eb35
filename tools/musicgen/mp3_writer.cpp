/*
 * Encodes the audio into memory block by block, flushes the encoder, overwrites the start of the
 * stream with the info frame, and only then writes the file. Failures in the encoder return before
 * the file is opened, so they leave an existing one as it was. Encoder closes LAME on every return
 * path.
 */
#include "mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

using Encoder = std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)>;

}  // namespace

std::string WriteMp3(const StereoBuffer& audio, const std::string& path) {
  Encoder encoder(lame_init(), lame_close);
  if (!encoder) return "libmp3lame could not start an encoder";
  lame_global_flags* lame = encoder.get();
  lame_set_in_samplerate(lame, kSampleRate);
  lame_set_out_samplerate(lame, kSampleRate);
  lame_set_num_channels(lame, 2);
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_VBR(lame, vbr_default);
  lame_set_VBR_quality(lame, 2.0f);
  lame_set_quality(lame, 3);
  lame_set_bWriteVbrTag(lame, 1);
  // Applies the settings above, so it has to follow them and precede the first encode call.
  if (lame_init_params(lame) < 0) return "libmp3lame refused the encoder settings";

  std::vector<unsigned char> mp3;
  constexpr size_t kChunk = 1152 * 32;
  // LAME's worst case for one call is 1.25 bytes per frame plus 7200: here 36864 * 5 / 4 + 7200 =
  // 53280 bytes. A larger chunk needs a larger block, which the formula provides.
  std::vector<unsigned char> block(kChunk * 5 / 4 + 7200);
  for (size_t first = 0; first < audio.Frames(); first += kChunk) {
    const int count = static_cast<int>(std::min(kChunk, audio.Frames() - first));
    const int written = lame_encode_buffer_ieee_float(lame, audio.left.data() + first, audio.right.data() + first,
                                                      count, block.data(), static_cast<int>(block.size()));
    if (written < 0) return "libmp3lame failed to encode (error " + std::to_string(written) + ")";
    mp3.insert(mp3.end(), block.begin(), block.begin() + written);
  }
  // Frames still held inside the encoder come out here; without this the end of the music would be
  // lost.
  const int flushed = lame_encode_flush(lame, block.data(), static_cast<int>(block.size()));
  if (flushed < 0) return "libmp3lame failed to finish the stream";
  mp3.insert(mp3.end(), block.begin(), block.begin() + flushed);

  // The stream began with a placeholder frame; the info frame with delay and padding replaces it.
  std::vector<unsigned char> tag(4096);
  // Asked for after the flush, when the totals it records are final.
  const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  if (tagSize == 0 || tagSize > mp3.size()) return "libmp3lame gave no info frame";
  std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), mp3.begin());

  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!file) return "cannot write the file";
  return {};
}
