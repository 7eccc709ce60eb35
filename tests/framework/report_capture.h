// report_capture.h — collects the platform's report lines while a test runs.
#pragma once

#include <platform/report.h>

#include <string>
#include <vector>

class ReportCapture {
 public:
  ReportCapture() {
    SetReportSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~ReportCapture() { SetReportSink(nullptr); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<std::string> lines;
};
