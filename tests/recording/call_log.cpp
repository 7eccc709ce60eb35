/*
 * Searches the recorded lines by whole line, by prefix or by substring. Two templates do the
 * scanning: FirstFrom gives a position and All gives copies of the matching lines, and the public
 * methods differ mainly in the test they pass in. The counts are the sizes of such lists.
 */
#include "call_log.h"

namespace {

bool StartsWith(std::string_view line, std::string_view prefix) {
  // substr stops at the end of the line, so a line shorter than the prefix compares unequal.
  return line.substr(0, prefix.size()) == prefix;
}
bool HasText(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}

template <typename Match>
long FirstFrom(const std::vector<std::string>& lines, size_t from, Match match) {
  // A `from` at or past the end skips the loop and gives -1.
  for (size_t i = from; i < lines.size(); ++i)
    if (match(lines[i])) return static_cast<long>(i);
  return -1;
}

template <typename Match>
std::vector<std::string> All(const std::vector<std::string>& lines, Match match) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (match(line)) found.push_back(line);
  return found;
}

}  // namespace

std::vector<std::string> CallLog::Since(size_t mark) const {
  // A mark past the end, as after a Clear(), gives an empty list instead of an invalid range.
  if (mark >= lines_.size()) return {};
  return {lines_.begin() + static_cast<long>(mark), lines_.end()};
}

long CallLog::Index(std::string_view line, size_t from) const {
  return FirstFrom(lines_, from, [&](const std::string& l) { return l == line; });
}
long CallLog::IndexPrefixed(std::string_view prefix, size_t from) const {
  return FirstFrom(lines_, from, [&](const std::string& l) { return StartsWith(l, prefix); });
}
long CallLog::IndexContaining(std::string_view text, size_t from) const {
  return FirstFrom(lines_, from, [&](const std::string& l) { return HasText(l, text); });
}

size_t CallLog::Count(std::string_view line) const {
  return All(lines_, [&](const std::string& l) { return l == line; }).size();
}
size_t CallLog::CountPrefixed(std::string_view prefix) const {
  return Prefixed(prefix).size();
}
size_t CallLog::CountContaining(std::string_view text) const {
  return Matching(text).size();
}

std::vector<std::string> CallLog::Prefixed(std::string_view prefix) const {
  return All(lines_, [&](const std::string& l) { return StartsWith(l, prefix); });
}
std::vector<std::string> CallLog::Matching(std::string_view text) const {
  return All(lines_, [&](const std::string& l) { return HasText(l, text); });
}

bool CallLog::InOrder(std::initializer_list<std::string_view> prefixes) const {
  size_t from = 0;
  for (std::string_view prefix : prefixes) {
    long at = IndexPrefixed(prefix, from);
    if (at < 0) return false;
    // Searching resumes after the match, so one line cannot serve two prefixes: a prefix given
    // twice needs two lines. Taking the earliest match leaves the most lines for the rest.
    from = static_cast<size_t>(at) + 1;
  }
  return true;
}

std::string CallLog::Dump() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) text += std::to_string(i) + ": " + lines_[i] + "\n";
  return text;
}

std::ostream& operator<<(std::ostream& out, const CallLog& log) {
  return out << log.Dump();
}
