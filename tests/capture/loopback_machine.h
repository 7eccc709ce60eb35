// loopback_machine.h — another "machine" on this one, for the tests that spread a capture
// over ssh: tests/support/loopback_sshd.sh run as a child of the test, which starts an
// sshd of its own on 127.0.0.1 in a mount namespace where `setup` ran first (a tmpfs over
// the output folder gives the machine a disk of its own).
//
// Construct it with the folder that holds every machine's keys and ssh_config (outside
// anything a setup covers: sshd reads them there) and check Error(), empty once a login
// works. GNU parallel reaches the machines with PARALLEL_SSH = SshCommand(folder). The
// destructor stops the sshd by the helper's pid and waits for it. It does not judge what
// ran there.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

class LoopbackMachine {
 public:
  LoopbackMachine(const std::filesystem::path& folder, const std::string& name, const std::string& setup);
  ~LoopbackMachine();
  LoopbackMachine(const LoopbackMachine&) = delete;
  LoopbackMachine& operator=(const LoopbackMachine&) = delete;

  // Why the machine could not start; empty when it runs.
  const std::string& Error() const { return error_; }

  // The ssh command that reaches every machine of `folder` by name.
  static std::string SshCommand(const std::filesystem::path& folder);
  // Adds a machine NAME to `folder`'s ssh_config that refuses every connection (a machine
  // that is down).
  static void AddDownMachine(const std::filesystem::path& folder, const std::string& name);

 private:
  pid_t pid_ = -1;
  std::string error_;
};
