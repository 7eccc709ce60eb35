/*
 * Reports a problem on stderr and then, if boxes are allowed at that moment, in an SDL message box
 * over the framework's window. ReportFailure and ReportWarning differ only in the kind of box they
 * pass on.
 */
#include "message_box.h"

#include <SDL.h>
#include <platform/report.h>

#include <cstdio>

#include "state/framework_state.h"
#include "window.h"

namespace {

void ReportToPerson(std::string_view subject, std::string_view reason, Uint32 boxKind) {
  Report(subject, reason);
  // The stderr line is already written, so unattended runs lose only the box, which would wait for
  // someone to close it.
  if (!MessageBoxesAllowed()) return;
  std::string text = std::string(subject) + ": " + std::string(reason);
  SDL_ShowSimpleMessageBox(boxKind, Framework().windowTitle.c_str(), text.c_str(), FrameworkWindow());
}

}  // namespace

bool MessageBoxesAllowed() {
  const FrameworkState& state = Framework();
  return HasDisplay() && state.showMsgBoxOnError && !state.switches.noErrorMsgBoxes && !state.switches.automation;
}

void ReportFailure(std::string_view subject, std::string_view reason) {
  ReportToPerson(subject, reason, SDL_MESSAGEBOX_ERROR);
}

void ReportWarning(std::string_view subject, std::string_view reason) {
  ReportToPerson(subject, reason, SDL_MESSAGEBOX_WARNING);
}

std::string DescribeHResult(HRESULT result) {
  char text[32];
  std::snprintf(text, sizeof(text), "HRESULT 0x%08X", static_cast<unsigned>(result));
  return text;
}
