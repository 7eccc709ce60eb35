// The output: a device when one is usable (SDL's disk driver stands in for one), the
// virtual clock otherwise, and the switch between them.
#include <platform/audio_clock.h>
#include <platform/report.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio_test_base.h"
#include "deadline.h"

namespace {

// The device plays at its own pace; waits until `frames` were heard.
testing::AssertionResult WaitUntilHeard(HSTREAM stream, QWORD frames) {
  const Deadline heard("the device to play " + std::to_string(frames) + " frames", 2);
  if (heard.Until([&] { return BASS_ChannelGetPosition(stream) >= frames * 4; }, 0.01))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << heard.Missed();
}

// SetUp does not start the library: each test first picks its driver through the environment and
// then calls BASS_Init.
class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    Fixtures();
    // The sink holds a pointer to the fixture, so TearDown has to remove it before the fixture
    // goes away.
    SetReportSink([this](const std::string& line) { reports.push_back(line); });
    AudioUseVirtualClock(false);
  }
  void TearDown() override {
    // Shutting down comes before the sink is removed, so a line reported on the way out still
    // lands in `reports`. In a test that has already called it, the call merely fails.
    BASS_Free();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    SetReportSink(nullptr);
  }
  // SDL's disk driver: a real output whose sound lands in `file`, at the pace of a device.
  void UseDiskDevice(const std::string& file) {
    // SDL reads these variables when its audio starts, so they have to be set before BASS_Init.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  std::vector<std::string> reports;
};

class NoUsableDevice : public OutputTest, public testing::WithParamInterface<const char*> {};

TEST_P(NoUsableDevice, RunsOnTheVirtualClockAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", GetParam(), 1);
  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  // BASS_Init succeeds even so: having no device is reported, not returned as a failure.
  EXPECT_TRUE(AudioIsOnVirtualClock());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("quellbright: audio: no usable audio device"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("the show runs silent"), std::string::npos) << reports[0];

  const HSTREAM sine = BASS_StreamCreateFile(FALSE, "sine8.mp3", 0, 0, 0);
  BASS_ChannelPlay(sine, FALSE);
  AudioAdvanceVirtualClock(0.5);
  // Half a second is 24000 frames of 4 bytes, reached exactly because no real time is involved.
  EXPECT_EQ(BASS_ChannelGetPosition(sine), 24000u * 4);
  EXPECT_EQ(reports.size(), 1u);
}

// The first name is no driver at all; the second is SDL's own driver that throws the sound away,
// which has to count as unusable too.
INSTANTIATE_TEST_SUITE_P(Drivers, NoUsableDevice, testing::Values("no-such-driver", "dummy"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the dashes have to go.
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(OutputTest, DeviceReceivesTheDecodedFramesInOrder) {
  const std::string file = Fixtures().folder.Path() + "/device.raw";
  UseDiskDevice(file);
  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  ASSERT_FALSE(AudioIsOnVirtualClock());
  const HSTREAM sine = BASS_StreamCreateFile(FALSE, "sine8.mp3", 0, 0, 0);
  ASSERT_TRUE(BASS_ChannelPlay(sine, FALSE));
  AudioAdvanceVirtualClock(10.0);  // no effect on a device
  ASSERT_TRUE(WaitUntilHeard(sine, 4096));
  EXPECT_LT(BASS_ChannelGetPosition(sine), BASS_ChannelGetLength(sine));
  BASS_Free();

  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> played(bytes.size() / 2);
  std::memcpy(played.data(), bytes.data(), played.size() * 2);
  const std::vector<int16_t> decoded = Decoded("sine8.mp3");
  // One stream alone reaches the device sample for sample, from its first frame on, after
  // whatever silence the device played before it started.
  const auto start = std::search(played.begin(), played.end(), decoded.begin(), decoded.begin() + 2 * 4096);
  EXPECT_NE(start, played.end());
  EXPECT_TRUE(std::all_of(played.begin(), start, [](int16_t sample) { return sample == 0; }));
  EXPECT_TRUE(reports.empty());
}

TEST_F(OutputTest, PausedTimeHaltsTheDeviceAndPlayResumesWhereItWasHeard) {
  UseDiskDevice(Fixtures().folder.Path() + "/pause.raw");
  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  const HSTREAM sine = BASS_StreamCreateFile(FALSE, "sine8.mp3", 0, 0, 0);
  BASS_ChannelPlay(sine, FALSE);
  ASSERT_TRUE(WaitUntilHeard(sine, 2048));
  AudioSetPaused(true);
  const QWORD held = BASS_ChannelGetPosition(sine);
  // A pause is judged over time: the position stays while the device would have played on.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), held);
  AudioSetPaused(false);

  ASSERT_TRUE(BASS_ChannelPause(sine));
  const QWORD paused = BASS_ChannelGetPosition(sine);
  EXPECT_GE(paused, held);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), paused);
  ASSERT_TRUE(BASS_ChannelPlay(sine, FALSE));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), paused);  // nothing skipped, nothing repeated
  AudioSetPaused(false);
}

TEST_F(OutputTest, SwitchingToTheVirtualClockAfterInitLeavesTheDevice) {
  UseDiskDevice(Fixtures().folder.Path() + "/switch.raw");
  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  const HSTREAM sine = BASS_StreamCreateFile(FALSE, "sine8.mp3", 0, 0, 0);
  // The stream was opened while the device was in use, and its handle has to go on working after
  // the switch.
  AudioUseVirtualClock(true);
  EXPECT_TRUE(AudioIsOnVirtualClock());
  BASS_ChannelPlay(sine, FALSE);
  AudioAdvanceVirtualClock(0.5);
  EXPECT_EQ(BASS_ChannelGetPosition(sine), 24000u * 4);
  // Real time must no longer count: a device still attached would add about 2400 frames in these
  // 50 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(BASS_ChannelGetPosition(sine), 24000u * 4);
  AudioUseVirtualClock(false);
  // A switch that was asked for is no fault, so unlike a missing device it is not reported.
  EXPECT_TRUE(reports.empty());
}

}  // namespace
