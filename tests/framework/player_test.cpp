// The player on the framework's test program: which frames run on which times after
// seeks, steps, pauses and -loop, against what -start gives. The test program's "show"
// starts (resets the global timer) in the first frame from kShowStartFrame on after a
// start over, and under -loop ends itself once its time passes kShowEnd.
#include <DXUT.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "fake_direct3d.h"
#include "report_capture.h"
#include "state/framework_state.h"
#include "test_program.h"

namespace {

constexpr long kShowStartFrame = 2;
constexpr double kShowEnd = 1.0;

class Player : public ::testing::Test {
 protected:
  void TearDown() override { ResetTestProgram(); }

  // The frame-move lines of a run, and the frames it presented.
  std::vector<std::string> Run(std::vector<std::wstring> switches) {
    ResetTestProgram();
    World().rendererName = rendererName_;
    started_ = false;
    TestProgram().render = [this](long frame) {
      if (frameSeconds_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(frameSeconds_));
      if (!started_ && frame >= kShowStartFrame) {
        DXUTGetGlobalTimer()->Reset();
        started_ = true;
      } else if (started_ && endsItself_ && DXUTGetTime() > kShowEnd) {
        DXUTShutdown(0);
      }
    };
    if (restartable_) {
      PlayerHooks hooks;
      hooks.restartShow = [this] {
        started_ = false;
        ++restarts_;
      };
      SetPlayerHooks(std::move(hooks));
    }
    RunProgram(std::move(switches));
    return LogLinesStartingWith("move");
  }
  // The log's lines that start with `prefix`, leaving out the "seeking..." line a seek
  // shows when it takes longer than a frame (how long it takes is the machine's affair):
  // drawing on, the kept frame restored, drawn over and presented, drawing off again.
  static std::vector<std::string> ShowLines(const std::string& prefix) {
    std::vector<std::string> lines;
    const std::vector<std::string>& log = World().log;
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == "suppress 0" && i + 1 < log.size() && log[i + 1] == "restore") {
        while (i < log.size() && log[i] != "suppress 1") ++i;
        continue;
      }
      if (log[i].rfind(prefix, 0) == 0) lines.push_back(log[i]);
    }
    return lines;
  }
  static std::vector<std::string> Slice(const std::vector<std::string>& lines, size_t from, size_t count) {
    if (from + count > lines.size()) return {};
    return {lines.begin() + from, lines.begin() + from + count};
  }

  // The F1 display's lines of one kind, in the order drawn ("frame ms: ...").
  static std::vector<std::string> DisplayLines(const std::string& begin) {
    std::vector<std::string> lines;
    for (const std::string& line : LogLinesStartingWith("DrawText \"" + begin))
      lines.push_back(line.substr(10, line.find('"', 10) - 10));
    return lines;
  }
  struct FrameFigures {
    double last = 0, median = 0, worst = 0;
    int fps = 0;
  };
  static FrameFigures Figures(const std::string& line) {
    FrameFigures figures;
    std::sscanf(line.c_str(), "frame ms: last %lf, median %lf, worst %lf %d fps", &figures.last, &figures.median,
                &figures.worst, &figures.fps);
    return figures;
  }

  bool restartable_ = true;  // the program can start its show over (each time is counted)
  double frameSeconds_ = 0;  // how long each frame's render takes
  std::string rendererName_ = "fake renderer";
  bool started_ = false;
  bool endsItself_ = false;
  int restarts_ = 0;
  ReportCapture reports;
};

TEST_F(Player, BackwardSeekRunsTheShowAgainOnTheTimesAStartRunHas) {
  const std::vector<std::string> start = Run({L"-constantframetime:0.1", L"-start:2.7", L"-quitafterframe:40"});
  const std::vector<std::string> startSuppression = ShowLines("suppress");
  // Before frame 80 the show stands at 7.7 s (frame 79): Left goes back to 2.7 s.
  const std::vector<std::string> seek = Run({L"-constantframetime:0.1", L"-inject:left80", L"-quitafterframe:118"});
  const std::vector<std::string> seekSuppression = ShowLines("suppress");
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(Slice(seek, 80, 38), Slice(start, kShowStartFrame, 38));
  // Drawn again from the landing frame on, as in the -start run.
  EXPECT_EQ(seekSuppression, Slice(startSuppression, kShowStartFrame, startSuppression.size() - kShowStartFrame));
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(Player, ForwardSeekRunsOnUndrawnToTheSecondAStartRunLandsOn) {
  const std::vector<std::string> start = Run({L"-constantframetime:0.1", L"-start:6.7", L"-quitafterframe:80"});
  const size_t startPresents = ShowLines("Present").size();
  const std::vector<std::string> seek = Run({L"-constantframetime:0.1", L"-inject:right20", L"-quitafterframe:80"});
  EXPECT_EQ(restarts_, 0);
  EXPECT_EQ(seek, start);
  // Frames 3 .. 19 were shown before the seek (from 1.7 s to 6.7 s); -start shows none of them.
  EXPECT_EQ(ShowLines("Present").size(), startPresents + 17);
}

TEST_F(Player, SeeksWaitForTheShowAndGoNoFurtherBackThanItsStart) {
  const std::vector<std::string> home = Run({L"-constantframetime:0.1", L"-inject:home10", L"-quitafterframe:20"});
  const std::vector<std::string> left =
      Run({L"-constantframetime:0.1", L"-inject:left1,shiftleft10", L"-quitafterframe:20"});
  EXPECT_EQ(restarts_, 2);  // Left while loading did nothing
  EXPECT_EQ(left, home);
  const std::vector<std::string> fresh = Run({L"-constantframetime:0.1", L"-quitafterframe:10"});
  EXPECT_EQ(Slice(home, 10, 8), Slice(fresh, kShowStartFrame, 8));
}

TEST_F(Player, OnTheRealClockSeeksRunOnStartsStepAndASecondPressGoesFurther) {
  // The first press starts the show over on -start's default step of 1/30 s (frame 10 is
  // its first again); the second, while that is under way, runs on from where it is
  // heading, to 60 s; then the real clock takes over.
  const std::vector<std::string> moves = Run({L"-inject:shiftright10,shiftright10", L"-quitafterframe:3000"});
  EXPECT_EQ(restarts_, 1);
  double lastTime = 0;
  ASSERT_EQ(std::sscanf(moves.back().c_str(), "move t=%lf", &lastTime), 1);
  EXPECT_GT(lastTime, 60.0);
  EXPECT_LT(lastTime, 61.0);
  EXPECT_EQ(Slice(moves, 11, 1), (std::vector<std::string>{"move t=0.033333 dt=0.033333"}));
}

TEST_F(Player, BackwardSeekWithoutAWayToRestartTheShowIsRefusedWithOneLine) {
  restartable_ = false;
  const std::vector<std::string> seek = Run({L"-constantframetime:0.1", L"-inject:left20", L"-quitafterframe:30"});
  const std::vector<std::string> plain = Run({L"-constantframetime:0.1", L"-quitafterframe:30"});
  EXPECT_EQ(seek, plain);
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("cannot start its show over"), std::string::npos);
}

TEST_F(Player, PeriodStepsOneSixtiethWhilePausedAndSpaceGoesOn) {
  const std::vector<std::string> moves =
      Run({L"-constantframetime:0.1", L"-inject:space10,period10,period10,space10", L"-quitafterframe:13"});
  EXPECT_EQ(Slice(moves, 9, 4),
            (std::vector<std::string>{"move t=0.700000 dt=0.100000", "move t=0.716667 dt=0.016667",
                                      "move t=0.733333 dt=0.016667", "move t=0.833333 dt=0.100000"}));
  const std::vector<double>& advances = World().audioAdvances;
  ASSERT_EQ(advances.size(), 13u);
  EXPECT_DOUBLE_EQ(advances[10], 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(advances[12], 0.1);
}

TEST_F(Player, PauseStopsTheTimerAndTheMusicAndRepaintsThePausedFrame) {
  const uint64_t began = SDL_GetPerformanceCounter();
  const std::vector<std::string> moves = Run({L"-inject:space3,space3", L"-quitafterframe:6"});
  const double wall = double(SDL_GetPerformanceCounter() - began) / double(SDL_GetPerformanceFrequency());
  EXPECT_EQ(LogLinesStartingWith("audio paused"), (std::vector<std::string>{"audio paused 1", "audio paused 0"}));
  // The pause lasted at least one repaint interval (30 ms); neither the show's time nor the
  // music's moved meanwhile. They part by what ran of the frame before the pause after it
  // took its step: the timer's Stop counts it in the time but in no frame's step, as
  // CDXUTTimer does; microseconds, but milliseconds on a loaded machine.
  const std::vector<double>& advances = World().audioAdvances;
  const double played = std::accumulate(advances.begin(), advances.end(), 0.0);
  EXPECT_LE(played, wall - 0.025);
  double lastTime = 0;
  ASSERT_EQ(moves.size(), 6u);
  ASSERT_EQ(std::sscanf(moves.back().c_str(), "move t=%lf", &lastTime), 1);
  EXPECT_GE(lastTime, played - 1e-4);
  EXPECT_LT(lastTime, played + 0.010);
  // Paused, the kept frame was put back and presented again.
  EXPECT_FALSE(LogLinesStartingWith("restore").empty());
}

TEST_F(Player, LoopRunsEachPassOnTheTimesOfTheFirst) {
  endsItself_ = true;
  const std::vector<std::string> moves = Run({L"-constantframetime:0.1", L"-loop", L"-quitafterframe:40"});
  // The show runs from frame 2 (t = 0) to frame 13 (t = 1.1, which ends it) and again.
  EXPECT_EQ(restarts_, 3);
  EXPECT_EQ(Slice(moves, 14, 11), Slice(moves, kShowStartFrame, 11));
  EXPECT_EQ(Slice(moves, 26, 11), Slice(moves, kShowStartFrame, 11));
  EXPECT_EQ(DXUTGetExitCode(), 0);
}

TEST_F(Player, LoopWithoutAWayToRestartEndsWithTheShowAndSaysSo) {
  restartable_ = false;
  endsItself_ = true;
  Run({L"-constantframetime:0.1", L"-loop", L"-quitafterframe:40"});
  EXPECT_EQ(LogLinesStartingWith("move").size(), 14u);
  EXPECT_EQ(DXUTGetExitCode(), 0);
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("-loop"), std::string::npos);
}

// F1 during loading says so, and the frames -start runs undrawn to catch up (about 0.1 s
// here) are no frame time in its figures: every frame drawn took about 3 ms.
TEST_F(Player, TheDisplaySaysLoadingAndLeavesOutTheCatchUpOfAStart) {
  frameSeconds_ = 0.003;
  Run({L"-constantframetime:0.1", L"-start:4", L"-inject:f10", L"-quitafterframe:50"});
  const std::vector<std::string> firstLines = DisplayLines("");
  ASSERT_GE(firstLines.size(), 2u);
  EXPECT_EQ(firstLines[0], "loading   frame 0");
  EXPECT_EQ(DisplayLines("loading").size(), size_t(kShowStartFrame));
  const std::vector<std::string> times = DisplayLines("4.");
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times[0], "4.00 s   scene -1");
  const std::vector<std::string> frameLines = DisplayLines("frame ms");
  ASSERT_GT(frameLines.size(), 5u);
  for (const std::string& line : frameLines) EXPECT_LT(Figures(line).worst, 60.0) << line;
}

// A seek while paused keeps the figures of the frames before the pause; and an -automation
// run left paused with no injected key to come ends, saying why, instead of waiting for ever.
TEST_F(Player, APausedSeekKeepsTheFiguresAndARunLeftPausedEndsWithOneLine) {
  frameSeconds_ = 0.003;
  Run({L"-constantframetime:0.1", L"-automation", L"-inject:f10,space30,right30"});
  EXPECT_EQ(DXUTGetExitCode(), 1);
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("-inject: the show is paused and no injected key is left"), std::string::npos)
      << reports.lines[0];
  // The last display drawn is the paused one, 5 s on from the pause.
  double paused = -1;
  for (const std::string& line : DisplayLines(""))
    if (line.ends_with("   paused")) std::sscanf(line.c_str(), "%lf", &paused);
  EXPECT_GT(paused, 5.0);
  const FrameFigures after = Figures(DisplayLines("frame ms").back());
  EXPECT_GT(after.median, 2.0);
  EXPECT_GT(after.fps, 5);
}

// The panel widens to its longest line, here a long renderer name.
TEST_F(Player, TheDisplaysPanelHoldsItsLongestLine) {
  for (const std::string& renderer : {std::string("fake renderer"), std::string(80, 'r')}) {
    rendererName_ = renderer;
    Run({L"-constantframetime:0.1", L"-inject:f10", L"-quitafterframe:3"});
    const std::vector<std::string> boxes = LogLinesStartingWith("Sprite Draw");
    ASSERT_FALSE(boxes.empty());
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(boxes[0].c_str(), "Sprite Draw %dx%d at 8,8", &width, &height), 2) << boxes[0];
    EXPECT_GE(width, std::max<int>(440, 8 * int(renderer.size()) + 16)) << renderer;
  }
}

}  // namespace
