// child_process.h — a program run with a pipe to its standard input (ffmpeg, for videos).
//
// Start finds the program on PATH and runs it with the arguments; Write sends bytes to
// its stdin (false once the program has gone away); Finish closes stdin, waits for the
// program to exit and gives its exit status. The program runs in a process group of its
// own, so Ctrl+C at a terminal reaches only us and we decide when it stops (by closing
// its stdin). Its stdout is the parent's; its stderr is kept (the last few kilobytes),
// for the caller to pass on or read a cause from, and never lands inside our own lines.
// It does not time the program out.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// Whether `program` is an executable file in one of PATH's folders.
bool ProgramOnPath(const std::string& program);

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // On failure returns false and says why in `error`. With `keepOutput` the program's
  // stdout is kept with its stderr (for a program whose answer is its output).
  bool Start(const std::vector<std::string>& arguments, std::string& error, bool keepOutput = false);
  bool Running() const { return pid_ > 0; }
  bool Write(const void* data, size_t size);
  // The exit status (0 for success), or -1 when the program ended by a signal.
  int Finish();
  // What the program wrote on stderr (and kept stdout) so far: its last few kilobytes.
  const std::string& ErrorText();

 private:
  void ReadErrors(bool untilClosed);

  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int stderrFd_ = -1;
  std::string errors_;
};
