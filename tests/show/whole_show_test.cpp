// The whole show as CI plays it: no display, no audio device, a constant frame time of a
// quarter second, every GL error reported. A good run says nothing on stderr but the one
// line about the missing audio device; a line mid-show (a texture that stopped loading,
// an effect that fails to begin, a GL error) is a fault even when the run still ends well.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

const std::filesystem::path kProgram = QB_PROGRAM;

// The audio layer's line when it finds no device (the machine may have one: then none).
bool SaysThereIsNoAudioDevice(const std::string& line) {
  return line.starts_with("quellbright: audio: no usable audio device (") && line.ends_with("; the show runs silent");
}

TEST(WholeShow, PlaysToTheEndSayingNothingButThatItHasNoAudioDevice) {
  const ProgramOutcome outcome = RunProgram(kProgram, kProgram.parent_path(),
                                            {"-constantframetime:0.25", "-automation"}, HeadlessEnvironment(), 900);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  std::vector<std::string> said = outcome.stderrLines;
  std::erase_if(said, SaysThereIsNoAudioDevice);
  EXPECT_EQ(said, std::vector<std::string>());
}

}  // namespace
