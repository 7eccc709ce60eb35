/*
 * Moves a stream's position in three ways: a seek sets it, the virtual clock recomputes it from
 * the last seek, and a mix advances it by the frames it added. A mix runs beside the framework's
 * thread, so it changes position and state by compare-and-exchange and yields to whatever that
 * thread stored meanwhile.
 */
#include "stream.h"

#include <algorithm>
#include <cmath>
#include <utility>

Stream::Stream(std::vector<int16_t> interleavedStereo, bool looping)
    : samples(std::move(interleavedStereo)), loop(looping) {}

void SeekStream(Stream& stream, uint64_t frame) {
  frame = std::min(frame, stream.FrameCount());
  stream.position.store(frame);
  stream.startFrame = frame;
  stream.secondsSinceStart = 0.0;
}

void AdvanceStreamVirtually(Stream& stream, double seconds, int rate) {
  if (stream.state.load() != StreamState::Playing) return;
  stream.secondsSinceStart += seconds;
  const uint64_t length = stream.FrameCount();
  // Computed from the whole time since the seek, not step by step: 0.5 s at 44100 Hz after a seek
  // to 1000 gives 23050.
  uint64_t frame = stream.startFrame + static_cast<uint64_t>(std::llround(stream.secondsSinceStart * rate));
  // An empty looping stream takes the other branch and stops, which avoids a modulo by zero.
  if (stream.loop && length > 0) {
    frame %= length;
  } else if (frame >= length) {
    frame = length;
    stream.state.store(StreamState::Stopped);
  }
  stream.position.store(frame);
}

void MixStreamInto(Stream& stream, int32_t* mix, int frames) {
  if (stream.state.load(std::memory_order_acquire) != StreamState::Playing) return;
  const uint64_t length = stream.FrameCount();
  const uint64_t start = stream.position.load(std::memory_order_acquire);
  uint64_t frame = start;
  bool ended = false;
  for (int i = 0; i < frames; ++i) {
    if (frame >= length) {
      if (!stream.loop || length == 0) {
        ended = true;
        break;
      }
      frame = 0;
    }
    // 32 streams at full scale add up to about a million, far inside 32 bits; the caller clamps
    // the sum.
    mix[2 * i] += stream.samples[2 * frame];
    mix[2 * i + 1] += stream.samples[2 * frame + 1];
    ++frame;
  }
  // A loop that ends exactly on its last frame stores 0, not the length.
  if (stream.loop && frame >= length) frame = 0;
  uint64_t expected = start;
  // Only advance if nobody sought meanwhile; the seek is newer than what was mixed.
  if (stream.position.compare_exchange_strong(expected, frame, std::memory_order_acq_rel) && ended) {
    // A pause made during the mix stays a pause.
    StreamState playing = StreamState::Playing;
    stream.state.compare_exchange_strong(playing, StreamState::Stopped, std::memory_order_acq_rel);
  }
}
