// video_stage.h — a stage for the tests of scripts/video.sh: the show's folder with an
// output folder in it, the case's machines (sshds of the test's own on the loopback,
// loopback_machine.h, each in a mount namespace where tmpfs mounts take away what that
// machine must not share with this one), and the script run there through GNU parallel
// (PARALLEL_SSH with the machines' ssh_config). Everything goes when the stage does.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content_tree.h"
#include "program_run.h"

// What a machine must not share with this one; `{show}` and `{out}` stand for the show's
// folder (the program and its content) and the output folder inside it.
struct Machine {
  const char* name;
  const char* hides;  // folders covered by a tmpfs, space-separated ("rsync": a failing
                      // rsync there, "rsync-pieces": one failing for pieces only); "down":
                      // not started
};

// `text` with `{show}` and `{out}` put in.
std::string Placed(std::string text, const std::filesystem::path& show, const std::filesystem::path& out);

bool HasLineContaining(const ProgramOutcome& outcome, const std::string& text);

// The headless environment a capture runs in, with `more` after it.
std::vector<EnvironmentChange> CaptureEnvironment(const std::vector<EnvironmentChange>& more);

class LoopbackMachine;
class Machines;

class Stage {
 public:
  Stage(const std::string& name, const std::vector<Machine>& machines);
  ~Stage();

  const ShowFolder& Show() const { return show_; }
  const std::filesystem::path& Out() const { return out_; }
  std::filesystem::path Joined() const { return out_ / "joined.mp4"; }
  const std::string& MachinesError() const;
  // A machine of the case that was started (not "down").
  LoopbackMachine& Running(const std::string& name) const;

  // scripts/video.sh PROGRAM OUT/joined.mp4 FROM TO -- SWITCHES with `environment` added.
  ProgramOutcome CaptureStretch(const std::filesystem::path& program, const std::string& from, const std::string& to,
                                const std::vector<std::string>& switches, std::vector<EnvironmentChange> environment,
                                const std::function<void(pid_t)>& whileRunning = {}) const;
  // The same from 150 s.
  ProgramOutcome Capture(const std::filesystem::path& program, const std::string& to,
                         const std::vector<std::string>& switches, std::vector<EnvironmentChange> environment,
                         const std::function<void(pid_t)>& whileRunning = {}) const {
    return CaptureStretch(program, "150", to, switches, std::move(environment), whileRunning);
  }

 private:
  ShowFolder show_;
  std::filesystem::path out_;
  std::unique_ptr<Machines> machines_;
};
