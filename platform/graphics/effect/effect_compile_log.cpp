/*
 * Searches a compiler log for the first line containing "error" and makes a SourceError of its
 * line number and message. LineNumber reads the start of that line and ErrorMessage what follows
 * the word; if either yields nothing, an error prepared from the program's own line is returned
 * instead.
 */
#include "effect_compile_log.h"

#include <cctype>

namespace effect {
namespace {

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The line number of "<source>:<line>" or "<source>(<line>)" at the start of `text`.
int LineNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsDigit(text[at])) ++at;
  // In "0:12(5): error: x" the first scan stops at the colon, and the loop below reads 12 and
  // stops at the bracket. Zero stands for no number.
  if (at == 0 || at >= text.size() || (text[at] != ':' && text[at] != '(')) return 0;
  int line = 0;
  for (++at; at < text.size() && IsDigit(text[at]); ++at) line = line * 10 + (text[at] - '0');
  return line;
}

// The text after "error", its code and its colon: "error C0000: x" and "error: x" give "x".
std::string_view ErrorMessage(std::string_view text, size_t error) {
  std::string_view rest = text.substr(error + 5);
  size_t colon = rest.find(':');
  if (colon != std::string_view::npos) rest.remove_prefix(colon + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.remove_suffix(1);
  return rest;
}

}  // namespace

SourceError CompileLogError(std::string_view log, const std::string& programName, int programLine) {
  SourceError unexplained{programLine, "the device cannot compile the program " + programName};
  while (!log.empty()) {
    size_t end = log.find('\n');
    std::string_view line = log.substr(0, end);
    // A last line without a newline empties the log, which ends the loop.
    log = end == std::string_view::npos ? std::string_view() : log.substr(end + 1);
    size_t error = line.find("error");
    if (error == std::string_view::npos) continue;
    std::string_view message = ErrorMessage(line, error);
    int number = LineNumber(line);
    // The first line with "error" decides; later lines are not tried.
    if (message.empty() || number <= 0) return unexplained;
    return {number, "in the program " + programName + ": " + std::string(message)};
  }
  return unexplained;
}

}  // namespace effect
