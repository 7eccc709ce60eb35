/*
 * Runs a helper script as a child process and treats it, with everything started beneath it, as a
 * separate machine reached over ssh. The constructor returns only when the helper has said
 * "ready", has ended or has run out of time; the last two leave a text in error_. Later calls
 * search /proc afresh for the helper's descendants, so they see processes started since. Freeze
 * records what it stopped, and the destructor needs that record and the helper's pid to undo it
 * all.
 */
#include "loopback_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kStartSeconds = 30;

// Gives an empty text for a missing file or one of only newlines and spaces, which lets the
// constructor put its own message in place.
std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string ProcFileText(const fs::path& file) {
  std::string text;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(got));
  close(fd);
  return text;
}

LoopbackMachine::LoopbackMachine(const fs::path& folder, const std::string& name, const std::string& setup) {
  const fs::path errors = folder / (name + ".errors");
  int ready[2];
  if (pipe(ready) != 0) {
    error_ = "no pipe for " + name;
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The helper's own lines go to a file; its stdout says "ready".
    const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(ready[1], STDOUT_FILENO);
    if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
    close(ready[0]);
    close(ready[1]);
    // An ignored signal stays ignored across exec, so the defaults are restored here for the
    // helper to be stoppable.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    execl("/bin/bash", "bash", QB_LOOPBACK_SSHD, folder.c_str(), name.c_str(), setup.c_str(), nullptr);
    _exit(127);
  }
  // While this process held the write end open, read could never report the end of the file after
  // the helper ended.
  close(ready[1]);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  while (said.find("ready\n") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{ready[0], POLLIN, 0};
    char buffer[64];
    ssize_t got = 0;
    if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0) {
      error_ = name + ": sshd gave no answer in " + std::to_string(kStartSeconds) + " s";
      break;
    }
    // The pid is cleared once reaped, so the destructor cannot signal an unrelated process that
    // got the same number. After a timeout it stays set, and the destructor stops the helper.
    if ((got = read(ready[0], buffer, sizeof(buffer))) <= 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
      error_ = FileText(errors);
      if (error_.empty())
        error_ = name + ": the sshd helper ended without a word (status " + std::to_string(status) + ")";
      break;
    }
    said.append(buffer, size_t(got));
  }
  close(ready[0]);
}

std::vector<pid_t> LoopbackMachine::Processes() const {
  std::map<pid_t, std::vector<pid_t>> children;
  std::error_code none;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", none)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ProcFileText(entry.path() / "stat");
    const size_t name = stat.rfind(')');  // the name may hold spaces; the parent is after it
    if (name == std::string::npos) continue;
    // For "12 (a) b) S 7", cutting at the last ")" leaves " S 7": state S, parent 7.
    std::istringstream rest(stat.substr(name + 1));
    std::string state;
    pid_t parent = 0;
    if (rest >> state >> parent) children[parent].push_back(std::atoi(pid.c_str()));
  }
  std::vector<pid_t> found;
  // Walks down from the helper, which is itself left out of the result.
  for (std::vector<pid_t> next = {pid_}; !next.empty();) {
    const pid_t pid = next.back();
    next.pop_back();
    for (pid_t child : children[pid]) {
      found.push_back(child);
      next.push_back(child);
    }
  }
  return found;
}

bool LoopbackMachine::Runs(const std::string& text) const {
  for (pid_t pid : Processes()) {
    std::string line = ProcFileText("/proc/" + std::to_string(pid) + "/cmdline");
    // Arguments in cmdline end in a zero byte; as spaces, a search text can span several of them.
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void LoopbackMachine::Freeze() {
  // Until no new process appears: one may have started while the others were stopped.
  for (bool more = true; more;) {
    more = false;
    for (pid_t pid : Processes())
      if (std::find(frozen_.begin(), frozen_.end(), pid) == frozen_.end() && kill(pid, SIGSTOP) == 0) {
        // Only a pid newly stopped asks for another pass, so one that has already ended cannot
        // keep the loop going.
        frozen_.push_back(pid);
        more = true;
      }
  }
}

LoopbackMachine::~LoopbackMachine() {
  for (pid_t pid : frozen_) kill(pid, SIGCONT);
  // With a pid of -1, kill would signal every process this user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string LoopbackMachine::SshCommand(const fs::path& folder) {
  return "ssh -F " + (folder / "ssh_config").string();
}

void LoopbackMachine::AddDownMachine(const fs::path& folder, const std::string& name) {
  // Port 1 (tcpmux) on the loopback: nothing listens there.
  std::ofstream(folder / "ssh_config", std::ios::app)
      << "Host " << name << "\n  HostName 127.0.0.1\n  Port 1\n  BatchMode yes\n  LogLevel ERROR\n";
}
