// Streams on the virtual clock: what the spectrum reads, where positions stand, looping.
#include <platform/audio_clock.h>

#include <cmath>

#include "audio_test_base.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Advances the virtual clock by `seconds` in frames of 1/60 s, as the framework does.
void Play(double seconds) {
  // Repeated subtraction leaves a tiny remainder, so the loop stops below half a frame instead of
  // at zero. That rounds to whole steps: 0.6 s makes 36 and 10 s makes 600.
  for (; seconds > kFrame / 2; seconds -= kFrame) AudioAdvanceVirtualClock(kFrame);
}

QWORD Frames(double seconds) {
  // Rounds to the nearest frame, since a product such as 799.9999 would otherwise be cut to 799
  // instead of 800.
  return static_cast<QWORD>(std::llround(seconds * kRate));
}

using PlaybackTest = AudioTest;

TEST_F(PlaybackTest, SineReadsHalfInBinEightAndLittleElsewhere) {
  const HSTREAM sine = Open("sine8.mp3");
  ASSERT_TRUE(BASS_ChannelPlay(sine, FALSE));
  AudioAdvanceVirtualClock(0.5);
  const std::vector<float> spectrum = Read(sine);
  EXPECT_NEAR(spectrum[8], 0.5f, 0.02f);
  // A 512-frame window at 48000 Hz spaces the bins 93.75 Hz apart, which puts bin 8 at 750 Hz. The
  // tone may spill into the bins on either side, but from two bins away it must stay under 0.01.
  EXPECT_LT(spectrum[7], 0.3f);
  EXPECT_LT(spectrum[9], 0.3f);
  for (int k = 0; k < 256; ++k) {
    if (k < 7 || k > 9) {
      EXPECT_LT(spectrum[k], 0.01f) << "bin " << k;
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(PlaybackTest, SilenceReadsZero) {
  const HSTREAM silence = Open("silence.mp3");
  BASS_ChannelPlay(silence, FALSE);
  AudioAdvanceVirtualClock(0.3);
  // The limit is small but not zero, as the silence has been through a lossy codec.
  for (float value : Read(silence)) EXPECT_LT(value, 1e-4f);
}

TEST_F(PlaybackTest, ClickTrainPeaksInBinOneOnTheClicksOnly) {
  const HSTREAM clicks = Open("clicks.mp3");
  BASS_ChannelPlay(clicks, FALSE);
  double at = 0.0;
  // These are absolute times; `at` holds the last one, so the clock is moved by the difference.
  for (double t : {0.0, 0.125, 0.25, 0.375, 0.5, 1.0, 1.125, 1.75}) {
    AudioAdvanceVirtualClock(t - at);
    at = t;
    // Clicks fall on the quarter seconds: 0.25 * 4 is whole, 0.125 * 4 is not. The listed times
    // are exact in binary, so comparing with == is sound.
    const bool onClick = std::llround(t * 4) == t * 4;
    if (onClick) {
      EXPECT_NEAR(Read(clicks)[1], 0.5f, 0.03f) << "t " << t;
    } else {
      EXPECT_LT(Read(clicks)[1], 0.01f) << "t " << t;
    }
  }
}

TEST_F(PlaybackTest, SpectrumAtTimeIsTheOfflineSpectrumOfTheDecodedFileThere) {
  const std::vector<int16_t> decoded = Decoded("clicks.mp3");
  const HSTREAM clicks = Open("clicks.mp3");
  BASS_ChannelPlay(clicks, FALSE);
  BASS_ChannelSetPosition(clicks, 0);
  // Each step is 800 frames. The last read starts at frame 95200, and its 512 frames still fit
  // into the 96000 of the file.
  for (int frame = 0; frame < 120; ++frame) {  // the whole 2 s
    const double t = frame * kFrame;
    ASSERT_EQ(BASS_ChannelGetPosition(clicks), Frames(t) * 4) << "frame " << frame;
    // Bit for bit: the same frames through the same transform.
    EXPECT_EQ(Read(clicks), OfflineSpectrum(decoded, Frames(t))) << "frame " << frame;
    AudioAdvanceVirtualClock(kFrame);
  }
}

TEST_F(PlaybackTest, SetPositionZeroReturnsToTheFirstSamples) {
  const std::vector<int16_t> decoded = Decoded("clicks.mp3");
  const HSTREAM clicks = Open("clicks.mp3");
  BASS_ChannelPlay(clicks, FALSE);
  Play(0.6);
  ASSERT_TRUE(BASS_ChannelSetPosition(clicks, 0));
  EXPECT_EQ(BASS_ChannelGetPosition(clicks), 0u);
  EXPECT_EQ(Read(clicks), OfflineSpectrum(decoded, 0));
  AudioAdvanceVirtualClock(0.125);  // the clock counts from the seek
  // 0.125 s is 6000 frames, counted from the start and not from the 0.6 s played before the seek.
  EXPECT_EQ(Read(clicks), OfflineSpectrum(decoded, 6000));
}

TEST_F(PlaybackTest, PositionsOutsideTheStreamAreRefused) {
  const HSTREAM clicks = Open("clicks.mp3");
  const QWORD length = BASS_ChannelGetLength(clicks);
  EXPECT_EQ(length, 2u * kRate * 4);
  // The end itself is a valid position; one frame of 4 bytes beyond it is not, and the refused
  // seek leaves the stream where it was.
  EXPECT_TRUE(BASS_ChannelSetPosition(clicks, length));
  EXPECT_FALSE(BASS_ChannelSetPosition(clicks, length + 4));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
  EXPECT_EQ(BASS_ChannelGetPosition(clicks), length);
}

TEST_F(PlaybackTest, NothingIsHeardBeforePlayOrAfterTheEnd) {
  const HSTREAM sine = Open("sine8.mp3");
  AudioAdvanceVirtualClock(0.5);
  for (float value : Read(sine)) EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), 0u);

  BASS_ChannelPlay(sine, FALSE);
  // At 1.995 s the window starts at frame 95760 and would reach 96272, past the end. The tone
  // fills just part of it, so bin 8 lies between nothing and its full 0.5.
  AudioAdvanceVirtualClock(1.995);  // the window runs off the end: the rest is silence
  EXPECT_LT(Read(sine)[8], 0.45f);
  EXPECT_GT(Read(sine)[8], 0.05f);
  // The step overshoots the end, and the position must stop at the length instead of running on
  // with the clock.
  AudioAdvanceVirtualClock(1.0);
  EXPECT_EQ(BASS_ChannelIsActive(sine), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), BASS_ChannelGetLength(sine));
  for (float value : Read(sine)) EXPECT_EQ(value, 0.0f);
}

TEST_F(PlaybackTest, PlayWithoutRestartResumesWherePauseLeftIt) {
  const HSTREAM sine = Open("sine8.mp3");
  BASS_ChannelPlay(sine, FALSE);
  AudioAdvanceVirtualClock(0.3);
  ASSERT_TRUE(BASS_ChannelPause(sine));
  EXPECT_EQ(BASS_ChannelIsActive(sine), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
  for (float value : Read(sine)) EXPECT_EQ(value, 0.0f);
  // This half second passes while the stream is paused and must not be made up for later: 0.3 s
  // and the 0.2 s after the resume give 0.5 s.
  AudioAdvanceVirtualClock(0.5);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), Frames(0.3) * 4);
  EXPECT_FALSE(BASS_ChannelPause(sine));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

  ASSERT_TRUE(BASS_ChannelPlay(sine, FALSE));
  AudioAdvanceVirtualClock(0.2);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), Frames(0.5) * 4);
  // With TRUE the stream goes back to the start although it is already playing.
  ASSERT_TRUE(BASS_ChannelPlay(sine, TRUE));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), 0u);
}

TEST_F(PlaybackTest, PausedTimeHoldsEveryStreamAndSilencesIt) {
  const HSTREAM sine = Open("sine8.mp3");
  BASS_ChannelPlay(sine, FALSE);
  AudioAdvanceVirtualClock(0.25);
  AudioSetPaused(true);
  Play(1.0);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), Frames(0.25) * 4);
  // Unlike a stream paused by its own call, one held by paused time still counts as playing, so it
  // goes on by itself when time does.
  EXPECT_EQ(BASS_ChannelIsActive(sine), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  for (float value : Read(sine)) EXPECT_EQ(value, 0.0f);
  AudioSetPaused(false);
  AudioAdvanceVirtualClock(0.25);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), Frames(0.5) * 4);
  EXPECT_NEAR(Read(sine)[8], 0.5f, 0.02f);
}

TEST_F(PlaybackTest, LoopedStreamWrapsWithoutAGap) {
  const std::vector<int16_t> decoded = Decoded("loop.mp3");
  // Samples are interleaved in pairs, so half their number is the length in frames.
  const uint64_t length = decoded.size() / 2;
  ASSERT_EQ(length, Fixtures().loop.size() / 2);  // no encoder delay or padding left in
  const HSTREAM loop = Open("loop.mp3", BASS_SAMPLE_LOOP);
  BASS_ChannelPlay(loop, FALSE);

  // Across the end the window holds the last frames and then the first, with nothing between.
  const uint64_t beforeEnd = length - 100;
  BASS_ChannelSetPosition(loop, beforeEnd * 4);
  // The last 200 samples are 100 frames; with the first 412 frames they fill the 512-frame window.
  std::vector<int16_t> seam(decoded.end() - 200, decoded.end());
  seam.insert(seam.end(), decoded.begin(), decoded.begin() + 2 * 412);
  EXPECT_EQ(Read(loop), OfflineSpectrum(seam, 0));

  AudioAdvanceVirtualClock(1000.0 / kRate);
  // Of the 1000 frames, 100 reach the end and 900 lie past it, so the stream stands at frame 900.
  EXPECT_EQ(BASS_ChannelGetPosition(loop), (beforeEnd + 1000 - length) * 4);
  Play(10.0);
  EXPECT_EQ(BASS_ChannelIsActive(loop), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
  // The steps add up to 1000 + 600 * 800 = 481000 frames. The remainder is taken in frames and
  // only then turned into bytes, so an error of one frame at a wrap would add up and show.
  EXPECT_EQ(BASS_ChannelGetPosition(loop), (beforeEnd + Frames(1000.0 / kRate + 600 * kFrame)) % length * 4);
}

}  // namespace
