/*
 * Forks a child that becomes the tested program, polls it until it ends or its deadline passes,
 * and turns its wait status and stderr into a ProgramOutcome. The child's stderr goes to a
 * temporary file and not a pipe, so the parent need not drain it while the program runs. The
 * outcome's queries work on the stored lines alone and can be asked in any order once RunProgram
 * has returned.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "deadline.h"

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 may be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// In the child: the working directory, the environment, stdout to nowhere and stderr to
// the log, then the program. Only async-signal-safe calls would be strictly right here;
// the test process is single-threaded when it forks, so setenv is safe enough.
[[noreturn]] void BecomeProgram(const std::filesystem::path& executable, const std::filesystem::path& workingDirectory,
                                const std::vector<std::string>& switches,
                                const std::vector<EnvironmentChange>& environment, int stderrFd) {
  // The directory changes before execv, so a relative executable path is resolved against the new
  // one. _exit leaves without running the exit handlers inherited from the test process.
  if (chdir(workingDirectory.c_str()) != 0) _exit(127);
  // The group's id becomes the child's pid, which is what lets RunProgram kill the whole group
  // with -pid.
  setpgid(0, 0);
  // An ignored signal stays ignored across execv, so the defaults are set here.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // Changes apply in order and the last one for a name wins: SDL_VIDEODRIVER set to offscreen and
  // then listed with no value ends up unset.
  for (const EnvironmentChange& change : environment) {
    if (change.value)
      setenv(change.name.c_str(), change.value->c_str(), 1);
    else
      unsetenv(change.name.c_str());
  }
  int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  dup2(stderrFd, STDERR_FILENO);
  std::vector<char*> argv;
  std::string program = executable.string();
  argv.push_back(program.data());
  // execv takes pointers to writable characters; the copies are complete before the first pointer
  // is taken, so none moves.
  std::vector<std::string> copies = switches;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

std::vector<std::string> ProgramOutcome::LinesNaming(const std::string& text) const {
  std::vector<std::string> found;
  const std::string needle = Lower(text);
  for (const std::string& line : stderrLines)
    if (Lower(line).find(needle) != std::string::npos) found.push_back(line);
  return found;
}

// rfind with position 0 can match only at the start of the line, so the prefix occurring later in
// a line does not count.
std::vector<std::string> ProgramOutcome::StrayLines() const {
  std::vector<std::string> stray;
  for (const std::string& line : stderrLines)
    if (line.rfind("quellbright: ", 0) != 0) stray.push_back(line);
  return stray;
}

std::vector<std::string> ProgramOutcome::GlErrors() const {
  std::vector<std::string> errors;
  for (const std::string& line : stderrLines)
    if (line.rfind("quellbright: OpenGL: ", 0) == 0) errors.push_back(line);
  return errors;
}

std::string ProgramOutcome::Describe() const {
  std::ostringstream text;
  if (hung)
    text << "hung (killed): " << hangNote;
  else if (signal)
    text << "killed by signal " << signal << " (" << strsignal(signal) << ")";
  else
    text << "exit code " << exitCode;
  text << ", stderr:";
  for (const std::string& line : stderrLines) text << "\n  " << line;
  return text.str();
}

ProgramOutcome RunProgram(const std::filesystem::path& executable, const std::filesystem::path& workingDirectory,
                          const std::vector<std::string>& switches, const std::vector<EnvironmentChange>& environment,
                          int timeoutSeconds, const std::function<void(pid_t)>& whileRunning) {
  char logName[] = "/tmp/quellbright-stderr-XXXXXX";
  const int logFd = mkstemp(logName);
  ProgramOutcome outcome;
  if (logFd < 0) {
    // exitCode is still -1 here, so ExitedWith(0) fails and Describe shows this line.
    outcome.stderrLines.push_back("(the test could not make a file for stderr)");
    return outcome;
  }
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(executable, workingDirectory, switches, environment, logFd);
  close(logFd);

  const Deadline ended("the program to end", timeoutSeconds);
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
    if (whileRunning) whileRunning(pid);
    if (ended.Passed()) {
      kill(-pid, SIGKILL);  // the whole group: a script and what it started
      // Reaps the killed child. Its status now holds our own SIGKILL, so the checks below skip a
      // hung run.
      waitpid(pid, &status, 0);
      outcome.hung = true;
      outcome.hangNote = ended.Missed();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!outcome.hung && WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (!outcome.hung && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  // Read only after the wait, when the program can write no more.
  outcome.stderrLines = ReadLines(logName);
  unlink(logName);
  return outcome;
}

std::vector<EnvironmentChange> HeadlessEnvironment() {
  return {{"SDL_VIDEODRIVER", "offscreen"}, {"QUELLBRIGHT_GL_DEBUG", "1"}};
}
