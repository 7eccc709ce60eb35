/*
 * Runs another program with its standard input fed from a pipe. Start makes the pipe and spawns
 * the program, Write pushes bytes in, and Finish closes the pipe before waiting, so the order is
 * Start, any number of Writes, then Finish. pid_ and stdinFd_ hold the state, and -1 in either
 * means there is none.
 */
#include "child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

extern char** environ;

bool ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (true) {
    // An empty entry stands for the current folder, so "/a::/b" tries /a, then ".", then /b.
    size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    std::filesystem::path candidate = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    if (access((candidate / program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) Finish();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)arguments;
  error = "a web page cannot start programs";
  return false;
#else
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // A program that exits early must not kill us with SIGPIPE; Write reports it instead.
  signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The child must not keep a copy of the write end, or it would never see the end of its own
  // input.
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int status = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's read end closed, a write after the program has exited fails instead of
  // filling a pipe nobody reads.
  close(fds[0]);
  if (status != 0) {
    close(fds[1]);
    pid_ = -1;
    error = std::strerror(status);
    return false;
  }
  stdinFd_ = fds[1];
  return true;
#endif
}

bool ChildProcess::Write(const void* data, size_t size) {
  if (stdinFd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A pipe may take only part of the data, so the loop moves on by what was taken; an
    // interrupted call is simply repeated.
    ssize_t written = write(stdinFd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int ChildProcess::Finish() {
  // Closing comes before waiting: a program that reads to the end of its input would otherwise
  // never exit, and waitpid would never return.
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
