#include <platform/program_facts.h>
#include <platform/report.h>

#include <cstdio>
#include <set>
#include <utility>

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void Report(std::string_view subject, std::string_view reason) {
  std::string line = GetProgramFacts().name;
  if (!line.empty()) line += ": ";
  line += subject;
  line += ": ";
  line += reason;
  if (Sink()) {
    Sink()(line);
    return;
  }
  // A file loaded into several holders, or again after the device is re-created, is named once.
  static std::set<std::string> said;
  if (said.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

void SetReportSink(std::function<void(const std::string& line)> sink) { Sink() = std::move(sink); }
