// Opening files: gapless decoding, other rates and channel counts, and bad files.
#include <platform/audio_clock.h>

#include <algorithm>
#include <cstdlib>

#include "audio_test_base.h"

namespace {

using FilesTest = AudioTest;

TEST_F(FilesTest, DecodingKeepsTheEncodedLengthAndTiming) {
  for (const auto& [name, original] : {std::pair{"clicks.mp3", &Fixtures().clicks},
                                       {"loop.mp3", &Fixtures().loop},
                                       {"sine8.mp3", &Fixtures().sine8}}) {
    const std::vector<int16_t> decoded = Decoded(name);
    // Sizes count single samples, both sides together, so equality means that no encoder delay or
    // padding is left at either end.
    EXPECT_EQ(decoded.size(), original->size()) << name;
    const HSTREAM stream = Open(name, BASS_STREAM_PRESCAN);
    // The length is in bytes, two for each sample: clicks.mp3 has 96000 frames, 192000 samples and
    // 384000 bytes.
    EXPECT_EQ(BASS_ChannelGetLength(stream), original->size() * 2) << name;
  }
  // The first click's crest stays where it was encoded: the encoder's delay is gone.
  const std::vector<int16_t> clicks = Decoded("clicks.mp3");
  int crest = 0;
  for (int n = 0; n < 512; ++n) {
    if (clicks[2 * n] > clicks[2 * crest]) crest = n;
  }
  // The click is one sine period of 512 frames, which peaks a quarter of the way in, at 128. Two
  // frames of slack allow for lossy coding.
  EXPECT_NEAR(crest, 128, 2);
}

TEST_F(FilesTest, MonoFileAtAnotherRatePlaysAsStereoAtTheOutputRate) {
  const HSTREAM mono = Open("mono44k.mp3");
  // The length is given in output format, not the file's: 44100 mono frames become 48000 stereo
  // frames of 4 bytes, 192000 in all.
  EXPECT_EQ(BASS_ChannelGetLength(mono), static_cast<QWORD>(kRate) * 4);  // one second, to the frame
  BASS_ChannelPlay(mono, FALSE);
  // Moves to the middle of the one-second file, so the spectrum window lies wholly inside the
  // tone.
  AudioAdvanceVirtualClock(0.5);
  const std::vector<float> spectrum = Read(mono);
  EXPECT_NEAR(spectrum[16], 0.5f, 0.03f);  // the pitch survives the rate change
  // Bin 20 is well outside the three bins a centred sine spreads over, so energy here would mean
  // distortion or a wrong pitch.
  EXPECT_LT(spectrum[20], 0.01f);
}

struct BadFile {
  const char* test;
  const char* name;
  int error;
  const char* reason;  // part of the reported line
};

// AudioTest is a plain fixture, so the parameter comes from WithParamInterface, not TestWithParam,
// which would bring in a second Test base.
class BadFiles : public AudioTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreRefusedWithOneLineNamingTheFile) {
  const BadFile c = GetParam();
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, c.name, 0, 0, BASS_STREAM_PRESCAN), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), c.error);
  // Stops here unless there is exactly one report, because the checks below index it.
  ASSERT_EQ(reports.size(), 1u);
  std::string named = c.name;  // with slashes, as the disk has it
  // "data\missing.mp3" is opened with a backslash but must be reported as "data/missing.mp3".
  std::replace(named.begin(), named.end(), '\\', '/');
  EXPECT_NE(reports[0].find("quellbright: " + named + ": "), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
}

// The last argument names each case after its `test` field, because file names contain characters
// GoogleTest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Files, BadFiles,
                         testing::Values(BadFile{"missing", "data\\missing.mp3", BASS_ERROR_FILEOPEN, "no such file"},
                                         BadFile{"empty", "empty.mp3", BASS_ERROR_FILEFORM, "not an MP3 file"},
                                         BadFile{"text", "text.mp3", BASS_ERROR_FILEFORM, "not an MP3 file"},
                                         BadFile{"no_name", "", BASS_ERROR_FILEOPEN, "no such file"}),
                         [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.test); });

TEST_F(FilesTest, TruncatedFilePlaysWhatThereIsAndSaysSo) {
  const HSTREAM truncated = Open("truncated.mp3");
  const QWORD length = BASS_ChannelGetLength(truncated);
  EXPECT_GT(length, 0u);
  // Half of the full length in bytes: 192000 samples make 384000 bytes, so the limit is 192000.
  // The file keeps 40% of its data, which leaves room below that.
  EXPECT_LT(length, Fixtures().sine8.size() * 2 / 2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("truncated.mp3: truncated"), std::string::npos) << reports[0];
}

TEST_F(FilesTest, OnlyWholeFilesByNameAreRead) {
  const char* name = "sine8.mp3";
  // The three calls ask in turn for a file in memory, a start offset of 100 and no name at all;
  // each must give a zero handle.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, name, 0, 9, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, name, 100, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
  // The library keeps the latest call's code, so this one belongs to the null name.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

}  // namespace
