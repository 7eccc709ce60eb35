// Mixing on the audio thread: streams add up, loops wrap seamlessly, others stop at the end.
#include <gtest/gtest.h>

#include <vector>

#include "stream.h"

namespace {

// Stereo frames whose left side counts 1, 2, 3, ... and right side counts down from -1.
std::vector<int16_t> Ramp(int frames) {
  // Left and right samples alternate: Ramp(3) gives 1, -1, 2, -2, 3, -3.
  std::vector<int16_t> samples(2 * frames);
  for (int n = 0; n < frames; ++n) {
    samples[2 * n] = static_cast<int16_t>(n + 1);
    samples[2 * n + 1] = static_cast<int16_t>(-(n + 1));
  }
  return samples;
}

// Fills the mix with `start` first, so a mixer that overwrote instead of adding would show: 100
// plus a sample of 2 must read 102, not 2.
std::vector<int32_t> MixLeft(Stream& stream, int frames, int32_t start = 0) {
  std::vector<int32_t> mix(2 * frames, start);
  MixStreamInto(stream, mix.data(), frames);
  std::vector<int32_t> left(frames);
  for (int n = 0; n < frames; ++n) left[n] = mix[2 * n];
  return left;
}

struct MixCase {
  const char* name;
  bool loop;
  // Counted in frames, as is `position` below; the channel calls of the library count bytes.
  uint64_t from;
  int frames;
  std::vector<int32_t> left;  // what lands in the left channel, added to 100
  StreamState after;
  uint64_t position;
};

class Mixing : public testing::TestWithParam<MixCase> {};

TEST_P(Mixing, AddsTheStreamFromItsPosition) {
  const MixCase& c = GetParam();
  Stream stream(Ramp(5), c.loop);
  // The seek comes first, while the stream is not yet set to play, and the state is then written
  // directly without a library call.
  SeekStream(stream, c.from);
  stream.state = StreamState::Playing;
  EXPECT_EQ(MixLeft(stream, c.frames, 100), c.left);
  EXPECT_EQ(stream.state.load(), c.after);
  EXPECT_EQ(stream.position.load(), c.position);
}

// The ramp is five frames long. From frame 3 without a loop, 4 and 5 are added, the last two slots
// keep their 100 and the position rests at 5. With a loop, six frames from 3 end at 9 - 5 = 4, and
// a mix that ends exactly on the end already stands at 0, not 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mixing,
    testing::Values(MixCase{"Middle", false, 1, 3, {102, 103, 104}, StreamState::Playing, 4},
                    MixCase{"RunsOutAndStops", false, 3, 4, {104, 105, 100, 100}, StreamState::Stopped, 5},
                    MixCase{"LoopWrapsWithNoGap", true, 3, 6, {104, 105, 101, 102, 103, 104}, StreamState::Playing, 4},
                    MixCase{"LoopEndsExactlyAtTheEnd", true, 0, 5, {101, 102, 103, 104, 105}, StreamState::Playing, 0}),
    [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

TEST(Mixing, OnlyPlayingStreamsAreHeard) {
  for (StreamState state : {StreamState::Stopped, StreamState::Paused}) {
    Stream stream(Ramp(5), false);
    stream.state = state;
    EXPECT_EQ(MixLeft(stream, 2), (std::vector<int32_t>{0, 0}));
    // A stream that is not heard must not move on either.
    EXPECT_EQ(stream.position.load(), 0u);
  }
}

TEST(Mixing, RightChannelIsMixedBesideTheLeft) {
  Stream stream(Ramp(3), false);
  stream.state = StreamState::Playing;
  std::vector<int32_t> mix(4, 0);
  MixStreamInto(stream, mix.data(), 2);
  EXPECT_EQ(mix, (std::vector<int32_t>{1, -1, 2, -2}));
}

}  // namespace
