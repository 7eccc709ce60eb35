// The browser build's page checks its address before Start, by the program's own switch
// rules: CheckPageSwitches takes the address's switches one a line and gives back the
// refused switch and the reason on two lines (two empty lines when all would run), then
// the nearest switches that would, one a line.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <platform/before_start.h>
#include <platform/media_path.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_facts.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* CheckPageSwitches(const char* lines) {
  SetProgramFacts(ShowProgramFacts());  // the show's length bounds the seconds
  std::vector<std::wstring> arguments;
  const std::string text = lines;
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    arguments.push_back(WidenString(std::string_view(text).substr(begin, end - begin)));
    begin = end + 1;
  }
  const SwitchVerdict verdict = CheckSwitches(arguments);
  static std::string answer;
  answer = verdict.refusal ? verdict.refusal->subject + "\n" + verdict.refusal->reason + "\n" : "\n\n";
  for (const std::wstring& argument : verdict.nearest) answer += NarrowString(argument) + "\n";
  return answer.c_str();
}
#endif
