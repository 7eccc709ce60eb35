// message_box.h — how the framework tells a person that something went wrong.
//
// ReportFailure(subject, reason) writes the one stderr line (platform/report.h) and,
// when a person can see it, shows the same text in a message box: only with a display,
// with message boxes on in DXUTInit, and without -noerrormsgboxes or -automation.
// ReportWarning does the same for things that work but worse. Neither decides what
// happens next.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

void ReportFailure(std::string_view subject, std::string_view reason);
void ReportWarning(std::string_view subject, std::string_view reason);

// Whether a report would show a box now.
bool MessageBoxesAllowed();

// "HRESULT 0x88760868", for reasons.
std::string DescribeHResult(HRESULT result);
