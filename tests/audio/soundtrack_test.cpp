// The show's music calls, in the order the show makes them, over fixture music.
#include "audio/soundtrack.h"

#include <DXUT.h>
#include <platform/audio_clock.h>
#include <platform/report.h>

#include <algorithm>

#include "audio_fixtures.h"
#include "audio_test_base.h"

// Before the window exists the framework has no window handle; only this call is needed here.
HWND DXUTGetHWND() {
  return nullptr;
}

namespace {

class SoundtrackTest : public testing::Test {
 protected:
  void SetUp() override {
    SetReportSink([this](const std::string& line) { reports.push_back(line); });
    // Chosen before a test calls InitSoundtrack, so the music runs on the virtual clock from the
    // first.
    AudioUseVirtualClock(true);
    // The spectrum is a global that outlives each test, so what the last one read has to be
    // cleared.
    std::fill(std::begin(g_fSpectrum), std::end(g_fSpectrum), 0.0f);
  }
  void TearDown() override {
    // Runs after each test, also after one that has already freed the soundtrack, so freeing again
    // has to be harmless.
    FreeSoundtrack();
    AudioUseVirtualClock(false);
    SetReportSink(nullptr);
  }
  // Copies the global array, so that a reading can be kept and compared as a whole.
  static std::vector<float> Spectrum() { return {std::begin(g_fSpectrum), std::end(g_fSpectrum)}; }
  std::vector<std::string> reports;
};

TEST_F(SoundtrackTest, LoadingMusicLoopsUntilTheMainMusicStartsAtZero) {
  MediaFolder folder;
  // The two files are written in mixed case and must still be found; the last test writes the same
  // music as data/music.mp3.
  folder.Write("Data/Music.mp3", EncodeMp3(ClickTrain(kRate / 4, kRate), 2));
  folder.Write("Data/Loading.MP3", EncodeMp3(Sine(BinHz(8), 0.5, kRate / 2), 2));
  const std::vector<int16_t> music = Decoded("Data/Music.mp3");

  InitSoundtrack();
  ASSERT_NE(g_hMusic, 0u);
  ASSERT_NE(g_hLoadingMusic, 0u);
  StartLoadingMusic();
  for (int frame = 0; frame < 90; ++frame) {  // 1.5 s of loading, three times round the loop
    ReadSpectrum();
    // The loading tone is sounding in bin 8 meanwhile, so zeros show that the spectrum is read
    // from the main music's stream and not from the mix.
    EXPECT_EQ(Spectrum(), std::vector<float>(256, 0.0f)) << "frame " << frame;  // the main music is silent
    AudioAdvanceVirtualClock(1.0 / 60);
  }
  EXPECT_EQ(BASS_ChannelIsActive(g_hLoadingMusic), static_cast<DWORD>(BASS_ACTIVE_PLAYING));

  StartMainMusic();
  EXPECT_EQ(BASS_ChannelIsActive(g_hLoadingMusic), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
  ReadSpectrum();
  EXPECT_EQ(Spectrum(), OfflineSpectrum(music, 0));
  AudioAdvanceVirtualClock(0.25);
  ReadSpectrum();
  // A quarter second is 12000 frames, where the next click of the fixture begins.
  EXPECT_EQ(Spectrum(), OfflineSpectrum(music, kRate / 4));
  EXPECT_GT(g_fSpectrum[1], 0.4f);  // a click
  EXPECT_TRUE(reports.empty());
}

TEST_F(SoundtrackTest, MissingMusicLeavesTheShowSilentWithOneLineAFile) {
  MediaFolder empty;
  InitSoundtrack();
  EXPECT_EQ(g_hMusic, 0u);
  EXPECT_EQ(g_hLoadingMusic, 0u);
  // With both handles 0 the calls below still run, and they must neither crash nor add a report to
  // the two lines.
  StartLoadingMusic();
  StartMainMusic();
  ReadSpectrum();
  EXPECT_EQ(Spectrum(), std::vector<float>(256, 0.0f));
  ASSERT_EQ(reports.size(), 2u);
  // The main music is looked for first, so its line comes first.
  EXPECT_NE(reports[0].find("data/music.mp3: no such file"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("data/loading.mp3: no such file"), std::string::npos) << reports[1];
}

TEST_F(SoundtrackTest, CallsAfterTheEndAreHarmless) {
  MediaFolder folder;
  folder.Write("data/music.mp3", EncodeMp3(Sine(BinHz(8), 0.5, kRate / 2), 2));
  InitSoundtrack();
  StartMainMusic();
  AudioAdvanceVirtualClock(0.1);
  ReadSpectrum();
  const std::vector<float> last = Spectrum();
  FreeSoundtrack();
  // With the stream gone the read must leave the array as it is, neither cleared nor filled with
  // something else; `last` was copied before the soundtrack was freed.
  ReadSpectrum();
  StartMainMusic();
  EXPECT_EQ(Spectrum(), last);
  FreeSoundtrack();
}

}  // namespace
