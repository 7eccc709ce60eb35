// stream.h — one decoded music stream: its 16-bit stereo frames, whether it loops, and
// where it stands.
//
// The frames are decoded once, when the stream is created, and never change, so the audio
// thread reads them without locks. State and position are atomics: the framework's thread
// plays, pauses and seeks; on a device the audio thread advances the position as it mixes.
// On the virtual clock the framework's thread alone moves it, from the seconds played since
// the last seek, so the position at a time never drifts by rounding.
//
// This module knows nothing of handles, devices or spectra.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

enum class StreamState : int { Stopped, Playing, Paused };

struct Stream {
  Stream(std::vector<int16_t> interleavedStereo, bool looping);

  uint64_t FrameCount() const { return samples.size() / 2; }

  const std::vector<int16_t> samples;  // interleaved left, right
  const bool loop;
  // The program's soundtrack (program_facts.h), which the framework's clock follows.
  bool soundtrack = false;
  std::atomic<StreamState> state{StreamState::Stopped};
  // On a device: the next frame to mix. On the virtual clock: the frame heard now.
  std::atomic<uint64_t> position{0};

  // The frame of the last seek or start, and (virtual clock only) seconds played since.
  // The framework's thread alone uses them.
  uint64_t startFrame = 0;
  double secondsSinceStart = 0.0;
};

// Moves the stream to `frame` (clamped to its end) and restarts the virtual clock's count there.
void SeekStream(Stream& stream, uint64_t frame);

// Advances a playing stream by `seconds` on the virtual clock: a looping stream wraps, any
// other stops at its end.
void AdvanceStreamVirtually(Stream& stream, double seconds, int rate);

// Adds up to `frames` frames of a playing stream, from its position, into `mix` (interleaved
// stereo) and moves the position on; a looping stream wraps, any other stops at its end.
// For the audio thread: no allocation, no locks. A seek made meanwhile wins over the advance.
void MixStreamInto(Stream& stream, int32_t* mix, int frames);
