// program_run.h — runs the real program as a person would, and reads what it said.
//
// RunProgram starts the executable in a working directory with the given switches and
// environment changes, waits for it at most `timeoutSeconds` on an idle machine, scaled as
// every deadline is (deadline.h; then kills it and says it hung) and gives back its exit code and its stderr, line by
// line. Its stdout is dropped. The program leads a process group of its own with SIGINT and SIGTERM at their defaults,
// as a command started at a terminal; `whileRunning`, when given, is called with its id
// every few milliseconds until it ends (to signal it, or the group, as a person would).
// It does not build folders or judge the output: content_tree.h and the tests do that.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;  // none: the variable is removed
};

struct ProgramOutcome {
  bool hung = false;
  std::string hangNote;  // how long it was waited for
  int signal = 0;        // the signal that ended the program, 0 if it exited
  int exitCode = -1;     // valid when it exited
  std::vector<std::string> stderrLines;

  bool ExitedWith(int code) const { return !hung && signal == 0 && exitCode == code; }
  // The lines that contain `text`, compared without regard to case.
  std::vector<std::string> LinesNaming(const std::string& text) const;
  // Lines that are not one of the program's reports ("quellbright: SUBJECT: REASON").
  std::vector<std::string> StrayLines() const;
  // The GL error guard's lines.
  std::vector<std::string> GlErrors() const;
  // Everything, for a test's failure message.
  std::string Describe() const;
};

ProgramOutcome RunProgram(const std::filesystem::path& executable, const std::filesystem::path& workingDirectory,
                          const std::vector<std::string>& switches, const std::vector<EnvironmentChange>& environment,
                          int timeoutSeconds, const std::function<void(pid_t)>& whileRunning = {});

// The headless environment every run starts from: SDL's offscreen video driver, and the GL
// error guard, which reports each GL error as a line "quellbright: OpenGL: ...".
std::vector<EnvironmentChange> HeadlessEnvironment();
