/*
 * Builds the text -help prints as one string of titled sections and, as a separate step, wraps
 * such a string to a given width. Tables of term and text feed Section, while the exit statuses
 * and content folders have builders of their own because some of their terms are made at run time.
 * Rows and paragraphs go through HelpRow and HelpParagraph, and WrapLine finds the columns again
 * from the spacing those two leave. Wrapping therefore has to come last, on the finished text.
 */
#include "help_text.h"

#include <platform/program_facts.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "exit_codes.h"
#include "switches.h"

namespace {

struct HelpEntry {
  const char* term;
  const char* text;
};

// The framework's default hotkeys, the player's among them.
constexpr HelpEntry kKeys[] = {
    {"Escape", "quit"},
    {"Alt+Enter", "switch between full screen and a window"},
    {"Space", "pause or resume picture and music"},
    {"Left, Right", "seek 5 s back or ahead (with Shift 30 s), landing in the state -start gives"},
    {"Home", "back to the show's start"},
    {"Period", "while paused, one frame (1/60 s) on"},
    {"F1",
     "show or hide the display: show time and scene (or the loading frame), the music's beat and spectrum bins, "
     "frame times (catch-up frames and pauses left out), "
     "the renderer"},
};

// What ends a run with each of the process exit codes.
struct ExitStatusEntry {
  FrameworkExitCode code;
  const char* text;
};
// kExitBadSwitch has no row of its own: it equals kExitNoUsableDevice (2), so that row's text has
// to cover both meanings.
constexpr ExitStatusEntry kExitStatuses[] = {
    {kExitSuccess, "the show ended, or Escape, closing the window, -quitafterframe or the last still stopped it"},
    {kExitFailure, "a window, device or capture could not be made or kept"},
    {kExitNoUsableDevice,
     "no back-buffer format or device setting was accepted; or, before anything ran, an unknown switch or a bad "
     "value of one (one line names it)"},
    {kExitDeviceCallbackFailed, "the program's device-created or device-reset callback failed"},
    {kExitStoppedEarly,
     "a capture stopped before its end (Escape, Ctrl+C, SIGTERM, a full disk); the file holds "
     "what was rendered"},
};

std::string Section(const char* title, const auto& entries, const char* note = nullptr) {
  std::string text = std::string("\n") + title + "\n";
  if (note) text += HelpParagraph(note);
  for (const HelpEntry& entry : entries) text += HelpRow(entry.term, entry.text);
  return text;
}

// What the program, or the libraries under it, read from the environment.
constexpr HelpEntry kEnvironment[] = {
    {"DISPLAY, WAYLAND_DISPLAY", "the display to open a window on; with neither the show draws offscreen"},
    {"LP_NUM_THREADS", "the threads Mesa's software renderer (llvmpipe) draws with (default: one a core)"},
    {"QUELLBRIGHT_GL_DEBUG=1", "report every OpenGL error the driver raises, one line each"},
    {"SDL_AUDIODRIVER", "the sound output, such as pulseaudio, pipewire or alsa; without a device the show is silent"},
    {"SDL_VIDEODRIVER", "the window system, such as x11, wayland or offscreen"},
    {"PATH", "where ffmpeg is looked for, for -capture"},
};

// PREFIX/share/NAME/: the installed program's own name.
std::string ContentFoldersSection() {
  const std::string name = GetProgramFacts().name.empty() ? "NAME" : GetProgramFacts().name;
  const HelpEntry folders[] = {
      {"EXEDIR/", "beside the executable (a build folder)"},
      {"./", "the working directory"},
  };
  std::string text =
      Section("Files:", folders, "Content files, each looked for in these folders in turn, names in any case.");
  // This row is added by hand because its term is built here, while a HelpEntry holds bare
  // pointers and would need the string kept alive.
  return text + HelpRow("PREFIX/share/" + name + "/", "the installed content of PREFIX/bin/" + name);
}

std::string ExitStatusSection() {
  std::string text = "\nExit status:\n";
  for (const ExitStatusEntry& entry : kExitStatuses) text += HelpRow(std::to_string(entry.code), entry.text);
  return text;
}

}  // namespace

// Pads the term to 34 characters, or by two spaces when it is too long for that: "Home" is filled
// up from 6 to 34, a 40-character term makes 42 and its text follows after 44. WrapLine depends on
// there being at least two spaces.
std::string HelpRow(std::string_view term, std::string_view text) {
  std::string row = "  ";
  row += term;
  row.resize(std::max<size_t>(row.size() + 2, 34), ' ');
  return row.append(text).append("\n");
}

std::string HelpParagraph(std::string_view text) {
  return std::string("  ").append(text).append("\n");
}

namespace {

// Wraps one line: a row's text continues under its text column (or a little in from the
// term when that column leaves too little room), any other line under its own start.
void WrapLine(const std::string& line, size_t columns, std::string& out) {
  const size_t start = std::min(line.find_first_not_of(' '), line.size());
  // The first double space after the start is taken as the end of a row's term, so neither a term
  // nor a paragraph may contain one.
  const size_t gap = line.find("  ", start);
  size_t textColumn = start;
  if (start == 2 && gap != std::string::npos) textColumn = std::min(line.find_first_not_of(' ', gap), line.size());
  // With the text at column 34, 80 columns keep the indent at 34; at 50 columns 34 + 20 is too
  // much and the indent drops to 2 + 4 = 6.
  const size_t indent = textColumn + 20 > columns ? start + 4 : textColumn;
  std::string rest = line;
  size_t firstBreak = textColumn;  // no break before the text: a row's term stays with it
  while (rest.size() > columns) {
    // The search begins at index `columns` itself, since a space there still leaves a full line
    // before it. When no usable space is found, the next one further on is taken and a long word
    // overhangs.
    size_t cut = rest.rfind(' ', columns);
    if (cut == std::string::npos || cut < firstBreak) cut = rest.find(' ', firstBreak);
    if (cut == std::string::npos) break;
    const size_t next = rest.find_first_not_of(' ', cut);
    if (next == std::string::npos) break;
    out.append(rest, 0, rest.find_last_not_of(' ', cut) + 1).append("\n");
    rest = std::string(indent, ' ') + rest.substr(next);
    // Must equal the new indent: a break inside the padding just added would rebuild the same line
    // and the loop would not end.
    firstBreak = indent;
  }
  out.append(rest).append("\n");
}

}  // namespace

std::string WrapHelpText(const std::string& text, size_t columns) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) WrapLine(line, columns, out);
  return out;
}

size_t HelpColumns() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string ProgramHelpText() {
  return SwitchHelpText() + Section("Keys:", kKeys) + ExitStatusSection() + Section("Environment:", kEnvironment) +
         ContentFoldersSection();
}
