#include "video_stage.h"

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "loopback_machine.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;
const fs::path kVideoScript = QB_VIDEO_SCRIPT;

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

// Over rsync, a program that fails for pieces and runs the real rsync (kept in the
// namespace's own /run) for anything else.
const char kRsyncFailingPieces[] =
    "touch /run/rsync.real && mount --bind /usr/bin/rsync /run/rsync.real && "
    "printf '#!/bin/sh\\ncase \"$*\" in *piece-*) exit 12 ;; esac\\nexec /run/rsync.real \"$@\"\\n' "
    ">/run/rsync-pieces && chmod +x /run/rsync-pieces && mount --bind /run/rsync-pieces /usr/bin/rsync";

// The namespace's mounts for `hides`: a tmpfs over each folder; over rsync the program
// that does nothing and fails ("rsync"), for a machine nothing can come back from, or one
// that fails for pieces only ("rsync-pieces"), for a machine that passes the check.
std::string Setup(const std::string& hides) {
  std::istringstream words(hides);
  std::string setup;
  for (std::string folder; words >> folder;) {
    if (!setup.empty()) setup += " && ";
    if (folder == "rsync")
      setup += "mount --bind /bin/false /usr/bin/rsync";
    else if (folder == "rsync-pieces")
      setup += kRsyncFailingPieces;
    else
      setup += "mount -t tmpfs tmpfs '" + folder + "'";
  }
  return setup;
}

}  // namespace

// The test's machines, started for one case and stopped with it.
class Machines {
 public:
  Machines(const std::vector<Machine>& machines, const fs::path& show, const fs::path& out) {
    for (const Machine& machine : machines) {
      if (std::string(machine.hides) == "down") {
        LoopbackMachine::AddDownMachine(folder_.Path(), machine.name);
        continue;
      }
      auto running =
          std::make_unique<LoopbackMachine>(folder_.Path(), machine.name, Setup(Placed(machine.hides, show, out)));
      if (!running->Error().empty()) error_ += running->Error() + "\n";
      running_.emplace(machine.name, std::move(running));
    }
  }
  const std::string& Error() const { return error_; }
  LoopbackMachine& Named(const std::string& name) const { return *running_.at(name); }
  std::string Ssh() const { return LoopbackMachine::SshCommand(folder_.Path()); }

 private:
  MachinesFolder folder_;
  std::map<std::string, std::unique_ptr<LoopbackMachine>> running_;
  std::string error_;
};

std::string Placed(std::string text, const fs::path& show, const fs::path& out) {
  for (const auto& [word, path] : {std::pair<std::string, fs::path>{"{show}", show}, {"{out}", out}})
    for (size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), path.string());
  return text;
}

bool HasLineContaining(const ProgramOutcome& outcome, const std::string& text) {
  return std::any_of(outcome.stderrLines.begin(), outcome.stderrLines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::vector<EnvironmentChange> CaptureEnvironment(const std::vector<EnvironmentChange>& more) {
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  environment.push_back({"LP_NUM_THREADS", "2"});
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

Stage::Stage(const std::string& name, const std::vector<Machine>& machines)
    : show_(kProgram, "segments-" + name), out_(show_.Path() / "out") {
  fs::create_directory(out_);
  machines_ = std::make_unique<Machines>(machines, show_.Path(), out_);
}

Stage::~Stage() = default;

const std::string& Stage::MachinesError() const {
  return machines_->Error();
}

LoopbackMachine& Stage::Running(const std::string& name) const {
  return machines_->Named(name);
}

ProgramOutcome Stage::CaptureStretch(const fs::path& program, const std::string& from, const std::string& to,
                                     const std::vector<std::string>& switches,
                                     std::vector<EnvironmentChange> environment,
                                     const std::function<void(pid_t)>& whileRunning) const {
  std::vector<std::string> arguments = {kVideoScript.string(), program.string(), Joined().string(), from, to, "--"};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  environment.push_back({"PARALLEL_SSH", machines_->Ssh()});
  return RunProgram("/bin/bash", show_.Path(), arguments, CaptureEnvironment(environment), 600, whileRunning);
}
