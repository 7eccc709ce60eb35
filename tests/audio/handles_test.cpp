// Calls on handles that are no streams, and the library's start and end.
#include <platform/audio_clock.h>

#include "audio_test_base.h"

namespace {

using HandlesTest = AudioTest;

// Every channel call on `handle` fails, sets the handle error and leaves the buffer alone.
void ExpectEveryCallFails(DWORD handle) {
  // The call is an argument, so it has already run when the body asks for the error code, and the
  // code read belongs to that call. A check placed between the two could read another call's
  // error.
  const auto expectHandleError = [&](bool failed, const char* call) {
    EXPECT_TRUE(failed) << call << " on " << handle;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE) << call << " on " << handle;
  };
  float spectrum[256] = {};
  // A marker in the otherwise zeroed buffer: a failing read that cleared or filled it would lose
  // the 7.
  spectrum[3] = 7.0f;
  expectHandleError(BASS_ChannelGetData(handle, spectrum, BASS_DATA_FFT512) == static_cast<DWORD>(-1), "GetData");
  EXPECT_EQ(spectrum[3], 7.0f);
  expectHandleError(!BASS_ChannelPlay(handle, FALSE), "Play");
  expectHandleError(!BASS_ChannelPause(handle), "Pause");
  expectHandleError(!BASS_ChannelStop(handle), "Stop");
  expectHandleError(!BASS_ChannelSetPosition(handle, 0), "SetPosition");
  expectHandleError(BASS_ChannelGetPosition(handle) == static_cast<QWORD>(-1), "GetPosition");
  expectHandleError(BASS_ChannelGetLength(handle) == static_cast<QWORD>(-1), "GetLength");
  // A stopped stream gives the same answer, so here the error code alone tells a bad handle from a
  // silent stream.
  expectHandleError(BASS_ChannelIsActive(handle) == BASS_ACTIVE_STOPPED, "IsActive");
  expectHandleError(BASS_ChannelBytes2Seconds(handle, 4) < 0, "Bytes2Seconds");
  expectHandleError(BASS_ChannelSeconds2Bytes(handle, 1.0) == static_cast<QWORD>(-1), "Seconds2Bytes");
  expectHandleError(!BASS_StreamFree(handle), "StreamFree");
}

TEST_F(HandlesTest, CallsOnHandlesThatAreNoStreamFailHarmlessly) {
  ExpectEveryCallFails(0);
  ExpectEveryCallFails(0x12345601);
  const HSTREAM freed = Open("sine8.mp3");
  ASSERT_TRUE(BASS_StreamFree(freed));
  ExpectEveryCallFails(freed);
  // A new stream in the same slot gets a new handle.
  const HSTREAM next = Open("sine8.mp3");
  // Were the number reused, a caller still holding the old handle would steer the new stream.
  EXPECT_NE(next, freed);
  ExpectEveryCallFails(freed);
}

TEST_F(HandlesTest, HandlesDieWithTheLibraryAndFreeingTwiceIsHarmless) {
  const HSTREAM stream = Open("sine8.mp3");
  BASS_ChannelPlay(stream, FALSE);
  // The stream is still playing here, so shutting down has to end it as well as the output.
  ASSERT_TRUE(BASS_Free());
  ExpectEveryCallFails(stream);
  EXPECT_FALSE(BASS_Free());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, "sine8.mp3", 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // Moving the clock while the library is down must simply be survived.
  AudioAdvanceVirtualClock(1.0);

  ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  ExpectEveryCallFails(stream);
  // Handles stay distinct across a restart too; a count begun afresh could hand out the old
  // number.
  EXPECT_NE(Open("sine8.mp3"), stream);
  EXPECT_TRUE(reports.empty());
}

TEST_F(HandlesTest, ConversionsCountFourBytesAFrameAtTheOutputRate) {
  const HSTREAM stream = Open("sine8.mp3");
  // 1.5 s at 48000 frames a second is 72000 frames, and a frame is two 16-bit samples, so 288000
  // bytes.
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.5), 72000u * 4);
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, 72000u * 4), 1.5);
  EXPECT_EQ(BASS_ChannelGetData(stream, nullptr, BASS_DATA_FFT512), static_cast<DWORD>(-1));
  // 256 floats are 1024 bytes, so the request below fits the buffer and is refused for asking for
  // samples instead of a spectrum.
  float raw[256];
  EXPECT_EQ(BASS_ChannelGetData(stream, raw, 1024), static_cast<DWORD>(-1));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

}  // namespace
