#include <platform/program_facts.h>
#include <platform/report.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <utility>

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

struct ProgressLine {
  bool open = false;
  std::string text;  // the latest, for a stderr that is not a terminal
};

std::string& Outcome() {
  static std::string outcome;
  return outcome;
}

ProgressLine& Progress() {
  static ProgressLine line;
  return line;
}

// "quellbright: ", or nothing before the program has handed down its name.
std::string LinePrefix() {
  std::string prefix = GetProgramFacts().name;
  if (!prefix.empty()) prefix += ": ";
  return prefix;
}
}  // namespace

void ShowProgressLine(std::string_view text) {
  ProgressLine& line = Progress();
  line.open = true;
  line.text = LinePrefix();
  line.text += text;
  if (!isatty(STDERR_FILENO)) return;
  // Clear to the end of the line: a shorter text leaves nothing of the longer one behind.
  std::fprintf(stderr, "\r%s\x1b[K", line.text.c_str());
  std::fflush(stderr);
}

void EndProgressLine() {
  ProgressLine& line = Progress();
  if (!line.open) return;
  if (isatty(STDERR_FILENO))
    std::fputc('\n', stderr);
  else
    std::fprintf(stderr, "%s\n", line.text.c_str());
  std::fflush(stderr);
  line = ProgressLine();
}

void Report(std::string_view subject, std::string_view reason) {
  EndProgressLine();
  std::string line = LinePrefix();
  line += subject;
  line += ": ";
  line += reason;
  line += Outcome();
  if (Sink()) {
    Sink()(line);
    return;
  }
  // A file loaded into several holders, or again after the device is re-created, is named once.
  static std::set<std::string> said;
  if (said.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

void SetReportSink(std::function<void(const std::string& line)> sink) {
  Sink() = std::move(sink);
}

ReportOutcome::ReportOutcome(std::string outcome) : previous_(std::exchange(Outcome(), std::move(outcome))) {}

ReportOutcome::~ReportOutcome() {
  Outcome() = std::move(previous_);
}
