// loopback_machine.h — another "machine" on this one, for the tests that spread a capture
// over ssh: tests/support/loopback_sshd.sh run as a child of the test, which starts an
// sshd of its own on 127.0.0.1 in a mount namespace where `setup` ran first (a tmpfs over
// the output folder gives the machine a disk of its own).
//
// Construct it with the folder that holds every machine's keys and ssh_config (outside
// anything a setup covers: sshd reads them there) and check Error(), empty once a login
// works. GNU parallel reaches the machines with PARALLEL_SSH = SshCommand(folder). The
// destructor stops the sshd by the helper's pid and waits for it. It does not judge what
// ran there. The machine's processes are the helper's descendants, found in /proc.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// What a file of /proc holds; empty when its process has gone (reading one of a process
// that ends meanwhile fails, which a stream would throw for).
std::string ProcFileText(const std::filesystem::path& file);

class LoopbackMachine {
 public:
  LoopbackMachine(const std::filesystem::path& folder, const std::string& name, const std::string& setup);
  ~LoopbackMachine();
  LoopbackMachine(const LoopbackMachine&) = delete;
  LoopbackMachine& operator=(const LoopbackMachine&) = delete;

  // Why the machine could not start; empty when it runs.
  const std::string& Error() const { return error_; }

  // Whether a process of the machine (its sshd or anything started through it) has a
  // command line holding `text`.
  bool Runs(const std::string& text) const;
  // Stops every process of the machine (SIGSTOP), as a machine that froze: connections
  // stay open and nothing answers. The destructor lets them go on before it stops the sshd.
  void Freeze();

  // The ssh command that reaches every machine of `folder` by name.
  static std::string SshCommand(const std::filesystem::path& folder);
  // Adds a machine NAME to `folder`'s ssh_config that refuses every connection (a machine
  // that is down).
  static void AddDownMachine(const std::filesystem::path& folder, const std::string& name);

 private:
  std::vector<pid_t> Processes() const;

  pid_t pid_ = -1;
  std::vector<pid_t> frozen_;
  std::string error_;
};
