// child_process.h — a program run with a pipe to its standard input (ffmpeg, for videos).
//
// Start finds the program on PATH and runs it with the arguments; Write sends bytes to
// its stdin (false once the program has gone away); Finish closes stdin, waits for the
// program to exit and gives its exit status. Its stdout and stderr are the parent's. It
// does not read the program's output or time it out.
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

  // On failure returns false and says why in `error`.
  bool Start(const std::vector<std::string>& arguments, std::string& error);
  bool Running() const { return pid_ > 0; }
  bool Write(const void* data, size_t size);
  // The exit status (0 for success), or -1 when the program ended by a signal.
  int Finish();

 private:
  pid_t pid_ = -1;
  int stdinFd_ = -1;
};
