/*
 * Feeds ProfileTable a made-up frame with known costs and checks the text it returns: the heading,
 * the grouped rows, the totals per target and the summary lines. Frame() builds three drawings
 * from Draw() records, and LineStartingWith() picks single lines out of the table.
 */
#include "main_loop/profile_table.h"

#include <gtest/gtest.h>

namespace {

// The fields not passed in are the same for every draw, so two draws with equal target and program
// can share a row.
ProfiledDraw Draw(const char* target, const char* program, uint64_t fragments, double milliseconds) {
  return {.target = target,
          .primitive = "2 triangles",
          .program = program,
          .textures = "0: glow.jpg 256x256",
          .taps = 1,
          .fragments = fragments,
          .milliseconds = milliseconds};
}

// Three drawings of one frame on a 4 × 2 screen: a target pass, three alike panels, a
// different last draw. The second drawing carries a one-off wait on its first draw.
ProfiledFrame Frame() {
  ProfiledFrame frame{.second = 157, .scene = 15};
  for (double wait : {0.0, 40.0, 0.0}) {
    DrawProfileRecord drawing{.width = 4, .height = 2};
    // In the second drawing the first draw costs 3 + 40 = 43 ms and the fourth 2 + 40 / 40 = 3 ms.
    // The three panels together thus take 4, 5 and 4 ms.
    drawing.draws = {Draw("g_TargetA", "Zarvel.fx Zarvel/P0", 8, 3 + wait),
                     Draw("back buffer", "Fade.fx Fade/P0", 4, 1), Draw("back buffer", "Fade.fx Fade/P0", 4, 1),
                     Draw("back buffer", "Fade.fx Fade/P0", 4, 2 + wait / 40),
                     Draw("back buffer", "Test.fx Test/P0", 2, 0.5)};
    drawing.clears = {{"g_TargetA", 0.25}, {"back buffer", 0.25}};
    drawing.presentMilliseconds = 0.5;
    frame.drawings.push_back(drawing);
  }
  return frame;
}

std::string LineStartingWith(const std::string& text, const std::string& start) {
  // The leading newline ties the match to the start of a line, so the very first line of the text
  // can't be found this way.
  const size_t at = text.find("\n" + start);
  return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(ProfileTable, NamesTheFrameAndWhatAScreenIs) {
  EXPECT_TRUE(ProfileTable(Frame()).starts_with(
      "Draws of the frame at 157.000 s of the show, scene 15, drawn 3 times; a screen is 4×2 = 8 fragments\n"));
}

TEST(ProfileTable, AlikeConsecutiveDrawsShareARowWithTheirSumsAndTheMedianOfTheDrawings) {
  const std::string table = ProfileTable(Frame());
  EXPECT_EQ(LineStartingWith(table, "| 1 |"),
            "| 1 | 1 | g_TargetA | 2 triangles | Zarvel.fx Zarvel/P0 | 0: glow.jpg 256x256 | 8 (1.00 screens) | 1 | "
            "3.000 | 3.000–43.000 |");
  EXPECT_EQ(LineStartingWith(table, "| 2–4 |"),
            "| 2–4 | 3 | back buffer | 2 triangles | Fade.fx Fade/P0 | 0: glow.jpg 256x256 | 12 (1.50 screens) | 1 | "
            "4.000 | 4.000–5.000 |");
  EXPECT_NE(LineStartingWith(table, "| 5 | 1 | back buffer | 2 triangles | Test.fx Test/P0 |"), "");
  // Sums the rows of one target: 12 + 2 = 14 fragments, which is 14 / 8 = 1.75 screens, and 4 +
  // 0.5 = 4.5 ms.
  EXPECT_EQ(LineStartingWith(table, "| back buffer |"),
            "| back buffer | 4 | 14 (1.75 screens) | 1.00 | 4.500 | 1 | 0.250 |");
  // The one-off wait moves neither the median nor the dearest draw.
  EXPECT_EQ(LineStartingWith(table, "draws: "),
            "draws: 5, 7.500 ms; clears: 2, 0.500 ms; Present: 0.500 ms; the frame: 8.500 ms (8.500–49.500)");
  EXPECT_EQ(LineStartingWith(table, "dearest draw: "), "dearest draw: 1 (3.000 ms, 3.000–43.000)");
  // Row and draw are ranked separately: no single panel costs more than draw 1, yet together their
  // 4 ms exceed its 3 ms.
  EXPECT_EQ(LineStartingWith(table, "dearest row: "), "dearest row: 2–4 (3 draws, 4.000 ms)");
  EXPECT_NE(table.find("docs/perf.md"), std::string::npos);
}

}  // namespace
