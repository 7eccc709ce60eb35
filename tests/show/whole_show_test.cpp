// The whole show as CI plays it: no display, no audio device, a constant frame time of a
// quarter second, every GL error reported. A good run says nothing on stderr but the one
// line about the missing audio device; a line mid-show (a texture that stopped loading,
// an effect that fails to begin, a GL error) is a fault even when the run still ends well.
// It plays at 320 x 240: the show makes the same calls at any size, and the rasteriser's
// tenth of the fragments of the window's own 1024 x 768 takes the run from 136 to 52 s of
// processor time. The sanitizer pass plays the whole show at the window's own size.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

const std::filesystem::path kProgram = QB_PROGRAM;

// The audio layer's line when it finds no device (the machine may have one: then none).
bool SaysThereIsNoAudioDevice(const std::string& line) {
  return line.starts_with("quellbright: audio: no usable audio device (") && line.ends_with("; the show runs silent");
}

TEST(WholeShow, PlaysToTheEndSayingNothingButThatItHasNoAudioDevice) {
  const ProgramOutcome outcome =
      RunProgram(kProgram, kProgram.parent_path(),
                 {"-constantframetime:0.25", "-automation", "-width:320", "-height:240"}, HeadlessEnvironment(), 900);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  std::vector<std::string> said = outcome.stderrLines;
  std::erase_if(said, SaysThereIsNoAudioDevice);
  EXPECT_EQ(said, std::vector<std::string>());
}

}  // namespace
