/*
 * Runs another program with pipes on its stdin and stderr, and gives back its exit status and last
 * messages. Start spawns it and keeps our ends of the pipes, Write drains stderr and then blocks
 * until the bytes are taken or the write fails, and Finish collects the rest. pid_ is above zero
 * from a successful Start until Finish; the destructor calls Finish when nobody has, so it can
 * block too.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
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
    size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    // An empty entry in PATH stands for the current directory, as between the colons of
    // "/usr/bin::/bin".
    std::filesystem::path candidate = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    if (access((candidate / program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) Finish();
}

namespace {

// How much of the program's stderr is kept: enough for its last messages.
constexpr size_t kKeptErrorBytes = 4096;

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& arguments, std::string& error, bool keepOutput) {
#ifdef __EMSCRIPTEN__
  (void)arguments;
  (void)keepOutput;
  error = "a web page cannot start programs";
  return false;
#else
  int input[2], errors[2];
  // Close-on-exec keeps our pipe ends out of the program: if it held a copy of its own stdin's
  // write end, it would never see end of file. The dup2 copies made below do not carry the flag.
  if (pipe2(input, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(input[0]);
    close(input[1]);
    return false;
  }
  // A program that exits early must not kill us with SIGPIPE; Write reports it instead.
  signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  if (keepOutput) posix_spawn_file_actions_adddup2(&actions, errors[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int status = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The program has its own copies of these ends. Ours must close, or reading stderr would never
  // reach its end and writing to an exited program would not fail.
  close(input[0]);
  close(errors[1]);
  if (status != 0) {
    close(input[1]);
    close(errors[0]);
    pid_ = -1;
    // posix_spawnp returns its error number, so errno is not consulted here.
    error = std::strerror(status);
    return false;
  }
  stdinFd_ = input[1];
  stderrFd_ = errors[0];
  // Lets ReadErrors(false) return as soon as the pipe is empty.
  fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
  errors_.clear();
  return true;
#endif
}

// With untilClosed it waits in poll for more and stops at end of file or a read error; without, it
// takes what is there and returns. Either way a closed pipe sets stderrFd_ to -1, which makes
// later calls do nothing.
void ChildProcess::ReadErrors(bool untilClosed) {
  while (stderrFd_ >= 0) {
    if (untilClosed) {
      pollfd readable{stderrFd_, POLLIN, 0};
      if (poll(&readable, 1, -1) < 0 && errno == EINTR) continue;
    }
    char buffer[1024];
    ssize_t got = read(stderrFd_, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN && !untilClosed) return;
    if (got <= 0) {
      close(stderrFd_);
      stderrFd_ = -1;
      return;
    }
    errors_.append(buffer, static_cast<size_t>(got));
    if (errors_.size() > kKeptErrorBytes) errors_.erase(0, errors_.size() - kKeptErrorBytes);
  }
}

const std::string& ChildProcess::ErrorText() {
  ReadErrors(false);
  return errors_;
}

bool ChildProcess::Write(const void* data, size_t size) {
  if (stdinFd_ < 0) return false;
  ReadErrors(false);  // a chatty program must never block on a full stderr pipe
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = write(stdinFd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    // A pipe may take only part of the data, so the loop goes on with the rest.
    size -= static_cast<size_t>(written);
  }
  return true;
}

int ChildProcess::Finish() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ <= 0) return -1;
  // Stderr is read to its end before waitpid: a program blocked on a full pipe would never exit,
  // and both sides would wait for each other.
  ReadErrors(true);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
