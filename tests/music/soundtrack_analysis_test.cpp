// The soundtrack as the show hears it: its length and level, and, window by window of the
// picture timeline, the spectrum bins that drive the pictures, read at 60 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "beat_rules.h"
#include "loudness.h"
#include "show_listener.h"

namespace {

constexpr double kShowSeconds = 271.0;
constexpr double kSilent = std::numeric_limits<double>::infinity();  // the meter's reading of silence, negated

const Recording& Heard() {
  static const Recording recording = RecordShowSpectrum("data\\music.mp3", kShowSeconds);
  return recording;
}

const StereoBuffer& Decoded() {
  static const StereoBuffer audio = DecodedFile("music.mp3");
  return audio;
}

StereoBuffer Excerpt(const StereoBuffer& audio, Window window) {
  const size_t first = static_cast<size_t>(SecondsToFrame(window.from));
  const size_t last = std::min(audio.Frames(), static_cast<size_t>(SecondsToFrame(window.to)));
  StereoBuffer part;
  part.left.assign(audio.left.begin() + static_cast<long>(first), audio.left.begin() + static_cast<long>(last));
  part.right.assign(audio.right.begin() + static_cast<long>(first), audio.right.begin() + static_cast<long>(last));
  return part;
}

// Seconds to a tenth, with `point` between whole seconds and tenths: "99.5", "71".
std::string Seconds(double seconds, const char* point) {
  const long tenths = std::lround(seconds * 10.0);
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? point + std::to_string(tenths % 10) : "");
}

std::string Name(Window window) {
  return Seconds(window.from, ".") + "-" + Seconds(window.to, ".") + " s";
}

// A test name for a window, in the characters GoogleTest allows: "From71To99_5s".
std::string TestName(Window window) {
  return "From" + Seconds(window.from, "_") + "To" + Seconds(window.to, "_") + "s";
}

}  // namespace

TEST(SoundtrackFile, OutlastsTheShowAtStreamingLoudnessWithoutClipping) {
  const StereoBuffer& audio = Decoded();
  EXPECT_GE(static_cast<double>(audio.Frames()) / kSampleRate, 272.0);
  EXPECT_LT(TruePeakDb(audio), -1.0);
  EXPECT_NEAR(IntegratedLoudness(audio), -14.0, 1.0);
}

// Section loudness (LUFS): the island is calm, the hard parts and the climax loud, the
// outro gone by the end of the show.
struct SectionLevel {
  Window window;
  double quietest, loudest;
};
void PrintTo(const SectionLevel& section, std::ostream* out) {
  *out << Name(section.window);
}

class SoundtrackSections : public testing::TestWithParam<SectionLevel> {};

TEST_P(SoundtrackSections, SitAtTheirLevel) {
  const SectionLevel& section = GetParam();
  const double lufs = IntegratedLoudness(Excerpt(Decoded(), section.window));
  EXPECT_GE(lufs, section.quietest) << Name(section.window);
  EXPECT_LE(lufs, section.loudest) << Name(section.window);
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, SoundtrackSections,
    testing::Values(SectionLevel{{0.0, 28.7}, -26.0, -15.0}, SectionLevel{{71.0, 99.5}, -14.0, -10.0},
                    SectionLevel{{99.5, 128.0}, -24.0, -15.0}, SectionLevel{{156.0, 171.0}, -14.0, -10.0},
                    SectionLevel{{227.5, 238.0}, -13.0, -9.0}, SectionLevel{{270.0, 271.0}, -kSilent, -60.0}),
    [](const testing::TestParamInfo<SectionLevel>& info) { return TestName(info.param.window); });

// In both echo windows the kicks lift bin 1 at least every second, the held bass keeps it
// up between them, and bin 31 keeps the echo panels lit.
class EchoWindows : public testing::TestWithParam<Window> {};

TEST_P(EchoWindows, KicksLiftBin1EverySecondAndBin31LightsThePanels) {
  const Window window = GetParam();
  EXPECT_LE(LongestGap(Heard(), window, [](const ShowFrame& f) { return f.bin1 >= 0.04f; }), 1.0);
  EXPECT_GE(FractionOf(Heard(), window, [](const ShowFrame& f) { return f.bin1 >= 0.04f; }), 0.98);
  EXPECT_GE(FractionOf(Heard(), window, [](const ShowFrame& f) { return f.bin31 >= 0.05f; }), 0.5);
  EXPECT_GE(Mean(Heard(), window, &ShowFrame::bin31), 0.05);
  EXPECT_LE(Mean(Heard(), window, &ShowFrame::bin31), 0.3);
}

void PrintTo(const Window& window, std::ostream* out) {
  *out << Name(window);
}

INSTANTIATE_TEST_SUITE_P(Timeline, EchoWindows, testing::Values(Window{71.0, 99.5}, Window{156.0, 171.0}),
                         [](const testing::TestParamInfo<Window>& info) { return TestName(info.param); });

TEST(EchoScenes, HandOverBetween15And16InBothWindows) {
  const std::vector<EchoWindowScenes> windows = RunEchoWindows(Heard());
  ASSERT_EQ(windows.size(), 2u);
  // The first window has room for a whole stint of each scene and the start of the next.
  // A beat takes 61 frames at the fastest (the timer of 1.0 s, lowered by 1/60 in single
  // precision, is still above 0 after 60), so the second window, entered at a counter of
  // 5, holds 14 beats: room for one hand-over only.
  EXPECT_EQ(windows[0].beats.size(), 25u);
  EXPECT_EQ(windows[0].handOvers, 2);
  EXPECT_EQ(windows[1].beats.size(), 14u);
  EXPECT_EQ(windows[1].handOvers, 1);
  for (const EchoWindowScenes& scenes : windows) {
    EXPECT_GT(scenes.framesOf15, 0);
    EXPECT_GT(scenes.framesOf16, 0);
  }
}

// Bin 1 holds up between the kicks, so each beat comes the moment the scene's timer runs
// out: the same beats as a bin 1 that never falls.
TEST(EchoScenes, TakeEveryBeatAsSoonAsTheTimerAllows) {
  Recording loudest = Heard();
  for (ShowFrame& frame : loudest) frame.bin1 = 1.0f;
  const std::vector<EchoWindowScenes> heard = RunEchoWindows(Heard()), fastest = RunEchoWindows(loudest);
  ASSERT_EQ(heard.size(), fastest.size());
  for (size_t w = 0; w < heard.size(); ++w) EXPECT_EQ(heard[w].beats, fastest[w].beats) << "echo window " << w + 1;
}

TEST(DrivingPart, BeatsCountTheNumberCardToFourAndTheBandsFlash) {
  const Window window{57.0, 71.0};
  EXPECT_LE(LongestGap(Heard(), window, [](const ShowFrame& f) { return f.bin1 >= 0.05f; }), 2.0);
  EXPECT_GE(NumberCardAtEndOfScene13(Heard()), 4);
  EXPECT_LE(LongestGap(Heard(), window, [](const ShowFrame& f) { return f.bin90 >= 0.04f; }), 0.5);
  // The accented ticks, once a second; between them bin 31 is low (see the picture card).
  EXPECT_LE(LongestGap(Heard(), window, [](const ShowFrame& f) { return f.bin31 >= 0.05f; }), 1.1);
}

// Scene 13's picture card, nearly as large as the view, flashes on the accents and fades
// so the turning spheres show through between them.
TEST(DrivingPart, PictureCardFlashesOnAccentsAndClearsBetween) {
  const PictureCardFlashes card = PictureCardInScene13(Heard());
  EXPECT_NEAR(card.opaqueFraction, 0.20, 0.03);
  EXPECT_NEAR(card.seeThroughFraction, 0.61, 0.03);
  // A flash on each of the 14 accented ticks, one a second (hats may add more).
  EXPECT_LE(card.longestWithoutFlash, 1.1);
  EXPECT_GE(card.flashes, 14);
}

TEST(Titles, HatsMakeTheFigureFlicker) {
  const Window window{0.0, 28.7};
  // Every hat lifts bin 90 near 0.05 (figure fade 20 x bin 90 near 1), and it falls back between.
  EXPECT_LE(LongestGap(Heard(), window, [](const ShowFrame& f) { return f.bin90 >= 0.035f; }), 0.6);
  EXPECT_GE(FractionOf(Heard(), window, [](const ShowFrame& f) { return f.bin90 < 0.02f; }), 0.2);
  EXPECT_LE(FractionOf(Heard(), window, [](const ShowFrame& f) { return f.bin90 > 0.15f; }), 0.02);
}

TEST(PulsingPart, Bin1PulsesTheLeafBadgeBetweenNearZeroAndFull) {
  for (double beat = 128.0; beat + 0.5 <= 156.0; beat += 0.5) {
    const std::vector<ShowFrame> frames = FramesIn(Heard(), {beat, beat + 0.5});
    float low = 1.0f, high = 0.0f;
    for (const ShowFrame& f : frames) {
      low = std::min(low, f.bin1);
      high = std::max(high, f.bin1);
    }
    EXPECT_LE(low, 0.01f) << "beat at " << beat << " s";
    EXPECT_GE(high, 0.035f) << "beat at " << beat << " s";
    EXPECT_LE(high, 0.08f) << "beat at " << beat << " s";
  }
}

TEST(Climax, BassIsTheLoudestOfTheShow) {
  const double climax = Mean(Heard(), {227.5, 238.0}, &ShowFrame::bin1);
  EXPECT_GE(climax, 0.1);
  for (Window other : {Window{57.0, 71.0}, Window{71.0, 99.5}, Window{156.0, 171.0}, Window{171.0, 227.5}}) {
    EXPECT_GT(climax, 1.2 * Mean(Heard(), other, &ShowFrame::bin1)) << Name(other);
  }
}
