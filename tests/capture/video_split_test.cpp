// scripts/video.sh's pieces and its join: the split in whole frames for every job count
// (scripts/video_pieces.sh, by arithmetic), real runs with the default piece length on
// stretches that do not divide evenly, PIECE_SECONDS refused before anything runs, and a
// stop during the join, which leaves a whole file under the output's name or none.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "video_facts.h"
#include "video_stage.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPieces = QB_VIDEO_PIECES;
const std::vector<std::string> kPicture = {"-width:160", "-height:120"};
constexpr int kFps = 60;

struct Piece {
  int index = 0;
  std::string from, to;
};

std::vector<Piece> Split(const std::string& from, const std::string& to, int jobs, const std::string& seconds) {
  std::istringstream lines(CommandOutput("bash '" + kPieces.string() + "' " + from + " " + to + " " +
                                         std::to_string(kFps) + " " + std::to_string(jobs) + " '" + seconds + "'"));
  std::vector<Piece> pieces;
  for (Piece piece; lines >> piece.index >> piece.from >> piece.to;) pieces.push_back(piece);
  return pieces;
}

// The frame a bound lands on: the first whose time is at or after it, and after the
// show's first, which no capture holds.
long FrameAt(const std::string& second) {
  return std::max(1L, std::lround(std::ceil(std::atof(second.c_str()) * kFps - 1e-6)));
}

long FrameCount(const fs::path& video) {
  const std::string frames = DecodedFrames(video);
  return std::count(frames.begin(), frames.end(), '\n');
}

// Every piece numbered in order, from FROM to TO as given, each starting where the one
// before ended, on a frame's own time, with at least one frame and no more than `most`.
void ExpectWholeFrames(const std::vector<Piece>& pieces, const std::string& from, const std::string& to, long most) {
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().from, from);
  EXPECT_EQ(pieces.back().to, to);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    SCOPED_TRACE("piece " + std::to_string(piece.index) + ": " + piece.from + " to " + piece.to);
    EXPECT_EQ(piece.index, int(i + 1));
    if (i > 0) {
      EXPECT_EQ(piece.from, pieces[i - 1].to);
      const double frame = std::atof(piece.from.c_str()) * kFps;
      EXPECT_NEAR(frame, std::round(frame), 1e-6) << "a bound between frames";
    }
    const long frames = FrameAt(piece.to) - FrameAt(piece.from);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, most);
  }
}

// The whole show and stretches that do not divide evenly, for 1 to 16 jobs: never an
// empty piece, never a bound between frames, and, by default, pieces of 2 s or more,
// about three a job, evened out.
TEST(VideoSplit, IsInWholeFramesForEveryJobCount) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"0", "271"}, {"150", "160"}, {"150", "170"}})
    for (int jobs = 1; jobs <= 16; ++jobs) {
      SCOPED_TRACE(from + " to " + to + " in " + std::to_string(jobs) + " jobs");
      const std::vector<Piece> pieces = Split(from, to, jobs, "");
      const long frames = FrameAt(to) - FrameAt(from);
      ExpectWholeFrames(pieces, from, to, std::max<long>(2 * kFps, (frames + 3 * jobs - 1) / (3 * jobs)));
      EXPECT_LE(pieces.size(), size_t(3 * jobs));
    }
}

// PIECE_SECONDS is the longest a piece may be, in whole frames: under one frame is one
// frame, and a length that divides the stretch gives pieces of exactly that length.
TEST(VideoSplit, KeepsPiecesWithinPieceSeconds) {
  struct Case {
    const char *from, *to, *seconds;
    size_t count;
    long most;
  };
  for (const Case& c : {Case{"150", "150.8", "0.2", 4, 12}, Case{"150", "150.1", "0.001", 6, 1},
                        Case{"270", "271", "0.3", 4, 18}, Case{"150.005", "150.5", "0.25", 2, 15}}) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to + " in pieces of " + c.seconds);
    const std::vector<Piece> pieces = Split(c.from, c.to, 4, c.seconds);
    EXPECT_EQ(pieces.size(), c.count);
    ExpectWholeFrames(pieces, c.from, c.to, c.most);
  }
}

// Stretches whose default pieces do not divide them evenly, rendered here: status 0, one
// line with the whole stretch, and every frame one capture of it holds.
struct SplitRun {
  const char* name;
  const char *from, *to, *jobs;
  long frames;
  const char* said;
};

void PrintTo(const SplitRun& c, std::ostream* out) {
  *out << c.name;
}

// The show's first seconds draw fastest, which keeps the longer cases short.
const SplitRun kSplitRuns[] = {
    {"ten_seconds_by_one_job", "0", "10", "1", 599, "0.0 to 10.0 s"},  // from the frame after 0
    {"twenty_seconds_by_two_jobs", "0", "20", "2", 1199, "0.0 to 20.0 s"},
    {"twenty_seconds_by_three_jobs", "0", "20", "3", 1199, "0.0 to 20.0 s"},
    {"the_show_s_last_second", "270", "271", "2", 61, "270.0 to 271.0 s"},  // with the frame at 271
    {"one_frame", "150", "150.01", "2", 1, "150.0 to 150.0 s"},
};

class SplitVideo : public testing::TestWithParam<SplitRun> {};

TEST_P(SplitVideo, HoldsEveryFrame) {
  const SplitRun& c = GetParam();
  const Stage stage(c.name, {});
  const ProgramOutcome outcome = stage.CaptureStretch(stage.Show().Program(), c.from, c.to, kPicture,
                                                      {{"JOBS", c.jobs}, {"THREADS", "1"}, {"PIECE_SECONDS", {}}});
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + ": " + c.said));
  EXPECT_EQ(FrameCount(stage.Joined()), c.frames);
  for (const fs::directory_entry& entry : fs::directory_iterator(stage.Out()))
    EXPECT_EQ(entry.path(), stage.Joined()) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Stretches, SplitVideo, testing::ValuesIn(kSplitRuns),
                         [](const testing::TestParamInfo<SplitRun>& info) { return std::string(info.param.name); });

// A piece length that is not a number of seconds above 0 is refused in one line, with
// status 2, before a piece or a folder is made.
TEST(VideoPieceSeconds, NotAboveZeroIsRefusedBeforeAnythingRuns) {
  const Stage stage("refused", {});
  for (const char* seconds : {"0", "-1", "abc", "0.0", "1e"}) {
    SCOPED_TRACE(seconds);
    const ProgramOutcome outcome = stage.Capture(stage.Show().Program(), "160", kPicture, {{"PIECE_SECONDS", seconds}});
    EXPECT_TRUE(outcome.ExitedWith(2)) << outcome.Describe();
    EXPECT_EQ(outcome.stderrLines, std::vector<std::string>{"quellbright: PIECE_SECONDS=" + std::string(seconds) +
                                                            ": not a number of seconds above 0"});
    EXPECT_TRUE(fs::is_empty(stage.Out()));
  }
}

// Stopped while the pieces are being joined (the join slowed to half speed by an ffmpeg
// in front of the real one, so that the stop lands in it): status 4, OUTPUT holds whole
// the seconds its line names, no file is left half-written under any name, and the pieces
// stay, named.
struct JoinStop {
  const char* name;
  int signal;
};

void PrintTo(const JoinStop& c, std::ostream* out) {
  *out << c.name;
}

const JoinStop kJoinStops[] = {{"interrupt_to_the_group", SIGINT}, {"terminate_to_the_group", SIGTERM}};

class StoppedJoin : public testing::TestWithParam<JoinStop> {};

// The slowed join's frames so far, by the progress it writes (ffmpeg's -progress).
bool JoinUnderWay(const fs::path& progress) {
  std::ifstream in(progress);
  long frames = 0;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("frame=")) frames = std::atol(line.c_str() + 6);
  return frames >= 10;
}

TEST_P(StoppedJoin, LeavesAWholeFileThatSaysWhatItHolds) {
  const JoinStop& c = GetParam();
  const Stage stage(c.name, {});
  const fs::path slow = stage.Show().Path() / "slow-join";
  fs::create_directory(slow);
  std::ofstream(slow / "ffmpeg")
      << "#!/bin/sh\n"
         "case \" $* \" in *' concat '*)\n"
         "  exec /usr/bin/ffmpeg -progress \"$(dirname \"$0\")/join.progress\" -readrate 0.5 \"$@\" ;;\n"
         "esac\n"
         "exec /usr/bin/ffmpeg \"$@\"\n";
  fs::permissions(slow / "ffmpeg", fs::perms::owner_all);
  bool sent = false;
  const ProgramOutcome outcome = stage.Capture(
      stage.Show().Program(), "152", kPicture,
      {{"JOBS", "2"}, {"PIECE_SECONDS", "1"}, {"PATH", slow.string() + ":" + getenv("PATH")}}, [&](pid_t pid) {
        if (!sent && JoinUnderWay(slow / "join.progress")) sent = kill(-pid, c.signal) == 0;
      });
  SCOPED_TRACE(outcome.Describe());
  ASSERT_TRUE(sent) << "the join was never seen";
  EXPECT_TRUE(outcome.ExitedWith(4));
  const double held = StreamSeconds(stage.Joined(), "v");
  EXPECT_GT(held, 0);
  EXPECT_LT(held, 2.0) << "the join was stopped";
  char said[64];
  std::snprintf(said, sizeof(said), ": 150.0 to %.1f s, stopped early while joining",
                150 + FrameCount(stage.Joined()) / 60.0);
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + said));
  EXPECT_TRUE(HasLineContaining(outcome, "the pieces are kept in " + (stage.Out() / "joined.pieces-").string()));
  int pieces = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage.Out())) {
    EXPECT_EQ(entry.path().filename().string().find(".joining-"), std::string::npos) << "left behind";
    pieces += entry.path().filename().string().starts_with("piece-");
  }
  EXPECT_EQ(pieces, 2) << "both pieces kept";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedJoin, testing::ValuesIn(kJoinStops),
                         [](const testing::TestParamInfo<JoinStop>& info) { return std::string(info.param.name); });

}  // namespace
