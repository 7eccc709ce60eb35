// report.h — the one way the platform tells a person something went wrong.
//
// Report("Textures/env.jpg", "not a JPEG file (bad SOI marker)") prints one line,
// "quellbright: Textures/env.jpg: not a JPEG file (bad SOI marker)", on stderr: the
// program's name as handed down (program_facts.h), the subject and the reason. A good run
// prints nothing, and a line already printed is not printed again. Tests may capture the
// lines instead of letting them reach stderr (every line reaches the capture).
//
// A progress line ("quellbright: capture: 40%, ...") is one line kept up to date: on a
// terminal ShowProgressLine rewrites it in place; elsewhere (a log, a pipe) only its last
// text is written, once, when it ends. EndProgressLine ends it with a newline, and so does
// any Report, so a message never lands on the end of a progress line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

void Report(std::string_view subject, std::string_view reason);

// What a failure means for the run is known to whoever asked for the work, not to the
// loader that says why it failed: while a ReportOutcome lives, every report line ends
// with its text ("; the previous version is kept"). The innermost one applies.
class ReportOutcome {
 public:
  explicit ReportOutcome(std::string outcome);
  ~ReportOutcome();
  ReportOutcome(const ReportOutcome&) = delete;
  ReportOutcome& operator=(const ReportOutcome&) = delete;

 private:
  std::string previous_;
};

// Replaces stderr as the destination of reports (null restores stderr). For tests.
void ShowProgressLine(std::string_view text);
void EndProgressLine();

void SetReportSink(std::function<void(const std::string& line)> sink);
