// scripts/video.sh, the segmented capture, here and spread over machines through a real
// ssh (video_stage.h): the machines' tmpfs mounts take away the output folder (a disk of
// its own, as another machine has), the program, or its content. A joined video is held against one process's capture
// of the same stretch, frame for frame, and the joblog (KEEP_LOG=1) says which machine rendered what.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "loopback_machine.h"
#include "video_facts.h"
#include "video_stage.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kPicture = {"-width:160", "-height:120", "-lossless"};

// A row of GNU parallel's joblog: which machine ran a piece, when, and how it ended.
struct Job {
  int piece = 0;  // the row's Seq: the piece's number
  std::string machine;
  double start = 0, seconds = 0;
  int exitCode = 0;
};

std::vector<Job> JobLog(const fs::path& file) {
  std::vector<Job> jobs;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() >= 7)
      jobs.push_back({std::atoi(fields[0].c_str()), fields[1], std::atof(fields[2].c_str()),
                      std::atof(fields[3].c_str()), std::atoi(fields[6].c_str())});
  }
  return jobs;
}

// The most pieces one machine had running at once. The joblog's times are rounded to
// milliseconds: a piece started as another ended may seem to start just before its end.
std::map<std::string, int> MostAtOnce(const std::vector<Job>& jobs) {
  std::map<std::string, int> most;
  for (const Job& job : jobs) {
    int running = 0;
    for (const Job& other : jobs)
      running +=
          other.machine == job.machine && other.start <= job.start && job.start < other.start + other.seconds - 0.01;
    most[job.machine] = std::max(most[job.machine], running);
  }
  return most;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The machines that rendered a piece to its end.
std::vector<std::string> Rendered(const std::vector<Job>& jobs) {
  std::vector<std::string> names;
  for (const Job& job : jobs)
    if (job.exitCode == 0) names.push_back(job.machine);
  return Sorted(names);
}

// Processes whose command line holds `text` (the start of the pieces' folder): what a stop
// left running, here or on a machine of the loopback, which shares this machine's processes.
std::vector<std::string> ProcessesNaming(const std::string& text) {
  std::vector<std::string> found;
  std::error_code none;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", none)) {
    std::string line = ProcFileText(entry.path() / "cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(text) != std::string::npos) found.push_back(entry.path().filename().string() + ": " + line);
  }
  return found;
}

struct SpreadCase {
  const char* name;
  std::vector<Machine> machines;
  const char* sshlogin;
  std::vector<const char*> said;          // lines expected on stderr ({show}: the program's folder)
  std::vector<std::string> rendered;      // the machines that rendered pieces to their end
  std::map<std::string, int> mostAtOnce;  // the most pieces a machine ran at once
};

void PrintTo(const SpreadCase& c, std::ostream* out) {
  *out << c.name;
}

const SpreadCase kSpread[] = {
    {"here_only", {}, "", {}, {":"}, {{":", 2}}},
    {"over_ssh_and_here_without_the_unfit",
     {{"remote", "{out}"}, {"down", "down"}, {"bare", "{show}"}},
     "1/down,1/bare,1/remote,:",
     {"quellbright: down: not used: cannot be reached (ssh: connect to host 127.0.0.1 port 1: Connection refused)",
      "quellbright: bare: not used: {show}/quellbright is not there"},
     {":", "remote"},
     {{"remote", 1}, {":", 2}}},
    {"failed_and_lost_pieces_rendered_again",
     {{"nodata", "{out} {show}/Data"},
      {"noreturn", "{out} rsync-pieces"},
      {"remote", "{out}"},
      {"nocopy", "{out} rsync"}},
     "1/nodata,1/noreturn,2/remote,1/nocopy",
     {"failed on nodata: exit ", "did not come back from noreturn: ", "quellbright: rendering ",
      "quellbright: nocopy: not used: a file sent there does not come back"},
     {"noreturn", "remote"},
     {}},
    {"output_folder_shared_and_named_twice",
     {{"shared", ""}},
     "1/shared,:,1/shared",
     {"quellbright: SSHLOGIN: shared is named twice: it runs 2 pieces at once, the sum"},
     {":", "shared"},
     {{"shared", 2}}},
};

// JOBS=2 applies to this machine (":", or no SSHLOGIN) only; every other machine runs
// what SSHLOGIN gives it. A machine that is down or lacks the program is named and left
// out before any piece is sent; a piece that fails on a machine (its content is missing
// there) or does not come back (its rsync fails) is rendered again on one that lost none.
class SegmentedCapture : public testing::TestWithParam<SpreadCase> {};

TEST_P(SegmentedCapture, JoinsToTheFramesOfOneProcess) {
  const SpreadCase& c = GetParam();
  const Stage stage(c.name, c.machines);
  ASSERT_EQ(stage.MachinesError(), "") << "the machines of the case did not start";
  const fs::path single = stage.Show().Path() / "single.mp4";
  std::vector<std::string> switches = kPicture;
  switches.insert(switches.end(), {"-start:150", "-end:150.8", "-capture:" + single.string(), "-automation"});
  const ProgramOutcome one =
      RunProgram(stage.Show().Program(), stage.Show().Path(), switches, CaptureEnvironment({}), 600);
  ASSERT_TRUE(one.ExitedWith(0)) << one.Describe();

  const ProgramOutcome pieces =
      stage.Capture(stage.Show().Program(), "150.8", kPicture,
                    {{"JOBS", "2"}, {"PIECE_SECONDS", "0.2"}, {"SSHLOGIN", c.sshlogin}, {"KEEP_LOG", "1"}});
  SCOPED_TRACE(pieces.Describe());
  ASSERT_TRUE(pieces.ExitedWith(0));
  EXPECT_TRUE(HasLineContaining(pieces, stage.Joined().string() + ": 150.0 to 150.8 s"));
  // Away from a terminal the progress is a line each time a piece is done, up to all.
  std::vector<int> done;
  for (const std::string& line : pieces.stderrLines)
    if (line.starts_with("quellbright: video: ")) done.push_back(std::atoi(line.c_str() + 20));
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_TRUE(HasLineContaining(pieces, "quellbright: video: 4 of 4 pieces, 0.8 of 0.8 s of show, "));
  for (const char* line : c.said)
    EXPECT_TRUE(HasLineContaining(pieces, Placed(line, stage.Show().Path(), stage.Out()))) << "no line with: " << line;
  const std::string expected = DecodedFrames(single);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 48) << "0.8 s at 60 frames a second";
  EXPECT_EQ(DecodedFrames(stage.Joined()), expected);
  EXPECT_NEAR(StreamSeconds(stage.Joined(), "a"), StreamSeconds(stage.Joined(), "v"), 1.0 / 30);
  EXPECT_NEAR(StreamSeconds(stage.Joined(), "a"), StreamSeconds(single, "a"), 1.0 / 30);

  const std::vector<Job> jobs = JobLog(stage.Out() / "joined.joblog");
  EXPECT_EQ(Rendered(jobs), c.rendered);
  std::map<int, int> lastExit;  // by the rows' piece numbers, the later pass's last
  for (const Job& job : jobs) lastExit[job.piece] = job.exitCode;
  EXPECT_EQ(lastExit, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}})) << "the joblog's rows by piece";
  const std::map<std::string, int> most = MostAtOnce(jobs);
  for (const auto& [machine, limit] : c.mostAtOnce)
    EXPECT_LE(most.count(machine) ? most.at(machine) : 0, limit) << "pieces at once on " << machine;
  for (const fs::directory_entry& entry : fs::directory_iterator(stage.Out()))
    EXPECT_EQ(entry.path().filename().string().find(".pieces-"), std::string::npos) << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Machines, SegmentedCapture, testing::ValuesIn(kSpread),
                         [](const testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// A piece that fails on every machine fails the video: the line names the piece, its
// seconds, the machine and the program's own reason (or the status a crash left), the
// video holds the pieces before it, and the last line names what is kept to look into:
// every piece's lines and, after a crash here, its core dump. The program here is a
// wrapper that breaks the piece from 150.2 s.
struct FailCase {
  const char* name;
  const char* sshlogin;
  const char* breaks;  // what the wrapper does for that piece
  const char* reason;
  bool coreDump;
};

void PrintTo(const FailCase& c, std::ostream* out) {
  *out << c.name;
}

const FailCase kFailures[] = {
    {"program_error_over_ssh", "1/remote,1/:", "echo 'quellbright: broken on purpose' >&2; exit 1",
     ": exit 1: broken on purpose", false},
    {"crash_here", "2/:", "kill -SEGV $$", ": exit 139", true},
};

class SegmentedCaptureFailed : public testing::TestWithParam<FailCase> {};

TEST_P(SegmentedCaptureFailed, NamesThePieceAndKeepsTheEvidence) {
  const FailCase& c = GetParam();
  const Stage stage(c.name, {{"remote", "{out}"}});
  ASSERT_EQ(stage.MachinesError(), "") << "the machine did not start";
  const fs::path breaking = stage.Show().Path() / "quellbright-breaking";
  std::ofstream(breaking) << "#!/bin/sh\n"
                             "case \" $* \" in *' -start:150.2'*) "
                          << c.breaks
                          << " ;; esac\n"
                             "exec \"$(dirname \"$0\")/quellbright\" \"$@\"\n";
  fs::permissions(breaking, fs::perms::owner_all);
  const ProgramOutcome outcome =
      stage.Capture(breaking, "150.8", kPicture, {{"PIECE_SECONDS", "0.2"}, {"SSHLOGIN", c.sshlogin}});
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(1));
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: rendering 1 piece(s) again, on "))
      << "tried on the other machine";
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: piece 2 of 4 (150.2 to 150.4 s) failed on "));
  EXPECT_TRUE(HasLineContaining(outcome, c.reason));
  EXPECT_NEAR(StreamSeconds(stage.Joined(), "v"), 0.2, 1.0 / 60);
  ASSERT_FALSE(outcome.stderrLines.empty());
  const std::string& last = outcome.stderrLines.back();
  const std::string kept =
      "quellbright: " + stage.Joined().string() + ": 150.0 to 150.2 s only; each piece's lines are kept in ";
  ASSERT_TRUE(last.starts_with(kept)) << last;
  const fs::path pieces = last.substr(kept.size(), last.find(',', kept.size()) - kept.size());
  std::ifstream log(pieces / "again-2.err");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  if (!c.coreDump) {
    EXPECT_NE(text.find("broken on purpose"), std::string::npos) << "the failed piece's own lines";
  }
  EXPECT_EQ(last.find(", core dumps: " + (pieces / "core").string()) != std::string::npos, c.coreDump) << last;
}

INSTANTIATE_TEST_SUITE_P(Failures, SegmentedCaptureFailed, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// A machine that freezes while it renders (every process of it stopped: its connections
// stay open and nothing answers) is given up by ssh's keepalives, its piece is counted as
// its failure and rendered again here, and the video holds every frame.
TEST(SegmentedCaptureFrozen, AFrozenMachinesPieceIsRenderedElsewhere) {
  const Stage stage("frozen", {{"frozen", "{out}"}});
  ASSERT_EQ(stage.MachinesError(), "") << "the machine did not start";
  bool frozen = false;
  const ProgramOutcome outcome =
      stage.Capture(stage.Show().Program(), "152", {"-width:160", "-height:120"},
                    {{"JOBS", "1"}, {"PIECE_SECONDS", "0.5"}, {"SSHLOGIN", "1/frozen,1/:"}}, [&](pid_t) {
                      if (frozen || !stage.Running("frozen").Runs("-capture:")) return;
                      stage.Running("frozen").Freeze();
                      frozen = true;
                    });
  SCOPED_TRACE(outcome.Describe());
  ASSERT_TRUE(frozen) << "no piece ran on the machine";
  EXPECT_TRUE(outcome.ExitedWith(0));
  EXPECT_TRUE(HasLineContaining(outcome, " lost the connection to frozen: ssh exit 255"));
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: rendering 1 piece(s) again, on this machine"));
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + ": 150.0 to 152.0 s"));
  const std::string frames = DecodedFrames(stage.Joined());
  EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n'), 120);
}

// A machine whose ssh answers but whose pieces never end (each sleeps there: the
// machine's output folder is a mount point only there) holds the video up only until the
// piece's deadline, four times what the pieces done so far took and at least a minute:
// the piece is stopped, counted as that machine's failure and rendered again here.
TEST(SegmentedCaptureHung, APiecePastItsDeadlineIsRenderedElsewhere) {
  const Stage stage("hung", {{"hung", "{out}"}});
  ASSERT_EQ(stage.MachinesError(), "") << "the machine did not start";
  const fs::path hanging = stage.Show().Path() / "quellbright-hanging";
  std::ofstream(hanging) << "#!/bin/sh\n"
                            "case \" $* \" in *' -capture:'*) mountpoint -q '"
                         << stage.Out().string()
                         << "' && exec sleep 201 ;; esac\n"
                            "exec \"$(dirname \"$0\")/quellbright\" \"$@\"\n";
  fs::permissions(hanging, fs::perms::owner_all);
  const ProgramOutcome outcome =
      stage.Capture(hanging, "150.8", kPicture, {{"JOBS", "1"}, {"PIECE_SECONDS", "0.2"}, {"SSHLOGIN", "1/hung,1/:"}});
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  EXPECT_TRUE(HasLineContaining(outcome, " ran past its deadline on hung: stopped after 60 s"));
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: rendering 1 piece(s) again, on this machine"));
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + ": 150.0 to 150.8 s"));
  const std::string frames = DecodedFrames(stage.Joined());
  EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n'), 48);
  EXPECT_EQ(ProcessesNaming("sleep 201"), std::vector<std::string>{}) << "the stopped piece still runs there";
}

// Stopped halfway, as a terminal's Ctrl+C stops the script's group, or a service manager's
// or kill's SIGTERM its own pid, while pieces render here and over ssh: every piece stops
// within seconds, what was rendered is joined with its music, and one line says which
// seconds the video holds, with status 4.
struct StopCase {
  const char* name;
  const char* sshlogin;  // none: this machine only
  int signal;
  bool toTheGroup;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

const StopCase kStops[] = {
    {"interrupt_to_the_group_here", nullptr, SIGINT, true},
    {"terminate_to_the_script_over_ssh", "1/remote,1/:", SIGTERM, false},
};

class StoppedSegmentedCapture : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedSegmentedCapture, KeepsAPlayableVideoFromTheStart) {
  const StopCase& c = GetParam();
  const Stage stage(c.name, c.sshlogin ? std::vector<Machine>{{"remote", "{out}"}} : std::vector<Machine>{});
  ASSERT_EQ(stage.MachinesError(), "") << "the machine did not start";
  std::vector<EnvironmentChange> environment = {{"JOBS", c.sshlogin ? "1" : "2"}, {"PIECE_SECONDS", "2"}};
  if (c.sshlogin) environment.push_back({"SSHLOGIN", c.sshlogin});
  bool sent = false;
  const ProgramOutcome outcome =
      stage.Capture(stage.Show().Program(), "158", {"-width:160", "-height:120"}, environment, [&](pid_t pid) {
        // Once the first piece is back, here or from the other machine, the next are under way.
        std::error_code none;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage.Out(), none))
          if (!sent && entry.path().filename() == "piece-1.mkv") sent = kill(c.toTheGroup ? -pid : pid, c.signal) == 0;
      });
  SCOPED_TRACE(outcome.Describe());
  ASSERT_TRUE(sent);
  EXPECT_TRUE(outcome.ExitedWith(4));
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + ": 150.0 to "));
  EXPECT_TRUE(HasLineContaining(outcome, " s, stopped early"));
  const double pictures = StreamSeconds(stage.Joined(), "v");
  EXPECT_GE(pictures, 2.0 - 1.0 / 60) << "the first piece at least";
  EXPECT_LT(pictures, 8.0) << "the pieces stopped before the end";
  EXPECT_NEAR(StreamSeconds(stage.Joined(), "a"), pictures, 1.0 / 30);
  EXPECT_EQ(ProcessesNaming((stage.Out() / "joined.pieces-").string()), std::vector<std::string>{})
      << "pieces still running";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedSegmentedCapture, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
