// scripts/video.sh, the segmented capture, here and spread over machines through a real
// ssh. The "machines" are sshds of the test's own on the loopback (loopback_machine.h),
// each in a mount namespace where tmpfs mounts take away what that machine must not share
// with this one: the output folder (a disk of its own, as another machine has), the
// program, or its content. GNU parallel reaches them through PARALLEL_SSH with the
// generated ssh_config. A joined video is held against one process's capture of the same
// stretch, frame for frame, and the joblog (KEEP_LOG=1) says which machine rendered what.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "content_tree.h"
#include "loopback_machine.h"
#include "program_run.h"
#include "video_facts.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;
const fs::path kVideoScript = QB_VIDEO_SCRIPT;
const std::vector<std::string> kPicture = {"-width:160", "-height:120", "-lossless"};

std::vector<EnvironmentChange> Environment(const std::vector<EnvironmentChange>& more) {
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  environment.push_back({"LP_NUM_THREADS", "2"});
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

// A folder of the test's own, outside the show's folder (a machine may not see that one).
class MachinesFolder {
 public:
  MachinesFolder() {
    std::string pattern = (fs::temp_directory_path() / "quellbright-machines-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~MachinesFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// What a machine must not share with this one; `{show}` and `{out}` stand for the show's
// folder (the program and its content) and the output folder inside it.
struct Machine {
  const char* name;
  const char* hides;  // folders covered by a tmpfs, space-separated; "down": not started
};

std::string Placed(std::string text, const fs::path& show, const fs::path& out) {
  for (const auto& [word, path] : {std::pair<std::string, fs::path>{"{show}", show}, {"{out}", out}})
    for (size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), path.string());
  return text;
}

// The namespace's mounts for `hides`: a tmpfs over each folder, and over rsync the
// program that does nothing and fails, for a machine whose pieces cannot come back.
std::string Setup(const std::string& hides) {
  std::istringstream words(hides);
  std::string setup;
  for (std::string folder; words >> folder;) {
    if (!setup.empty()) setup += " && ";
    setup += folder == "rsync" ? "mount --bind /bin/false /usr/bin/rsync" : "mount -t tmpfs tmpfs '" + folder + "'";
  }
  return setup;
}

// The test's machines, started for one case and stopped with it.
class Machines {
 public:
  Machines(const std::vector<Machine>& machines, const fs::path& show, const fs::path& out) {
    for (const Machine& machine : machines) {
      if (std::string(machine.hides) == "down") {
        LoopbackMachine::AddDownMachine(folder_.Path(), machine.name);
        continue;
      }
      running_.push_back(
          std::make_unique<LoopbackMachine>(folder_.Path(), machine.name, Setup(Placed(machine.hides, show, out))));
      if (!running_.back()->Error().empty()) error_ += running_.back()->Error() + "\n";
    }
  }
  const std::string& Error() const { return error_; }
  std::string Ssh() const { return LoopbackMachine::SshCommand(folder_.Path()); }

 private:
  MachinesFolder folder_;
  std::vector<std::unique_ptr<LoopbackMachine>> running_;
  std::string error_;
};

// A row of GNU parallel's joblog: which machine ran a piece, when, and how it ended.
struct Job {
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
      jobs.push_back(
          {fields[1], std::atof(fields[2].c_str()), std::atof(fields[3].c_str()), std::atoi(fields[6].c_str())});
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

bool HasLineContaining(const ProgramOutcome& outcome, const std::string& text) {
  return std::any_of(outcome.stderrLines.begin(), outcome.stderrLines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Processes whose command line holds `text` (the start of the pieces' folder): what a stop
// left running, here or on a machine of the loopback, which shares this machine's processes.
std::vector<std::string> ProcessesNaming(const std::string& text) {
  std::vector<std::string> found;
  std::error_code none;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", none)) {
    std::ifstream in(entry.path() / "cmdline");
    std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
     {{"nodata", "{out} {show}/Data"}, {"noreturn", "{out} rsync"}, {"remote", "{out}"}},
     "1/nodata,1/noreturn,2/remote",
     {"failed on nodata: exit ", "did not come back from noreturn: ", "quellbright: rendering "},
     {"noreturn", "remote"},
     {}},
    {"output_folder_shared", {{"shared", ""}}, "1/shared,:", {}, {":", "shared"}, {}},
};

// One case's stage: the show's folder with the output folder in it, the case's machines,
// and scripts/video.sh run there.
class Stage {
 public:
  Stage(const std::string& name, const std::vector<Machine>& machines)
      : show_(kProgram, "segments-" + name), out_(show_.Path() / "out") {
    fs::create_directory(out_);
    machines_ = std::make_unique<Machines>(machines, show_.Path(), out_);
  }
  const ShowFolder& Show() const { return show_; }
  const fs::path& Out() const { return out_; }
  fs::path Joined() const { return out_ / "joined.mp4"; }
  const std::string& MachinesError() const { return machines_->Error(); }

  // scripts/video.sh PROGRAM OUT/joined.mp4 150 TO -- SWITCHES with `environment` added.
  ProgramOutcome Capture(const fs::path& program, const std::string& to, const std::vector<std::string>& switches,
                         std::vector<EnvironmentChange> environment,
                         const std::function<void(pid_t)>& whileRunning = {}) const {
    std::vector<std::string> arguments = {kVideoScript.string(), program.string(), Joined().string(), "150", to, "--"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    environment.push_back({"PARALLEL_SSH", machines_->Ssh()});
    return RunProgram("/bin/bash", show_.Path(), arguments, Environment(environment), 600, whileRunning);
  }

 private:
  ShowFolder show_;
  fs::path out_;
  std::unique_ptr<Machines> machines_;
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
  const ProgramOutcome one = RunProgram(stage.Show().Program(), stage.Show().Path(), switches, Environment({}), 600);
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
  const std::map<std::string, int> most = MostAtOnce(jobs);
  for (const auto& [machine, limit] : c.mostAtOnce)
    EXPECT_LE(most.count(machine) ? most.at(machine) : 0, limit) << "pieces at once on " << machine;
  for (const fs::directory_entry& entry : fs::directory_iterator(stage.Out()))
    EXPECT_EQ(entry.path().filename().string().find(".pieces-"), std::string::npos) << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Machines, SegmentedCapture, testing::ValuesIn(kSpread),
                         [](const testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// A piece that fails on every machine fails the video: the line names the piece, its
// seconds, the machine and the program's own reason, and the video holds the pieces
// before it. The program here is a wrapper that breaks the piece from 150.2 s.
TEST(SegmentedCaptureFailed, APieceFailingEverywhereIsNamedAndTheVideoHoldsWhatCameBefore) {
  const Stage stage("failed", {{"remote", "{out}"}});
  ASSERT_EQ(stage.MachinesError(), "") << "the machine did not start";
  const fs::path breaking = stage.Show().Path() / "quellbright-breaking";
  std::ofstream(breaking)
      << "#!/bin/sh\n"
         "case \" $* \" in *' -start:150.2'*) echo 'quellbright: broken on purpose' >&2; exit 1 ;; esac\n"
         "exec \"$(dirname \"$0\")/quellbright\" \"$@\"\n";
  fs::permissions(breaking, fs::perms::owner_all);
  const ProgramOutcome outcome =
      stage.Capture(breaking, "150.8", kPicture, {{"PIECE_SECONDS", "0.2"}, {"SSHLOGIN", "1/remote,1/:"}});
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(1));
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: rendering 1 piece(s) again, on "))
      << "tried on the other machine";
  EXPECT_TRUE(HasLineContaining(outcome, "quellbright: piece 2 of 4 (150.2 to 150.4 s) failed on "));
  EXPECT_TRUE(HasLineContaining(outcome, ": exit 1: broken on purpose"));
  EXPECT_TRUE(HasLineContaining(outcome, stage.Joined().string() + ": 150.0 to 150.2 s only"));
  EXPECT_NEAR(StreamSeconds(stage.Joined(), "v"), 0.2, 1.0 / 60);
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
