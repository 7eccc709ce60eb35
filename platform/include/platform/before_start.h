// before_start.h — what the command line settles before the program starts anything.
//
// The program calls ExitCodeBeforeStart first thing in wWinMain, once it has handed down
// its facts (program_facts.h: the show's length bounds the seconds). It reads the switches
// once: an unknown switch or a bad value has been refused with one line and gives 2 (so
// `-help` after other switches checks them); otherwise -help prints the list of switches,
// or -version the program's name and version, and gives 0. Either way the process ends
// before any audio, window or device exists. Otherwise it gives nothing and the program
// runs; DXUTInit reads the same switches again and applies them.
#pragma once

#include <optional>
#include <string>
#include <vector>

std::optional<int> ExitCodeBeforeStart();

// The first switch refused, and why ("-start:999", "not a number from 0 to 271").
struct SwitchRefusal {
  std::string subject;
  std::string reason;
};

// For a caller that checks a command line before it starts the program (the browser
// build's page checks its address before Start): whether `arguments` would run, saying
// nothing; if not, the first refusal and the nearest arguments that would: each argument
// in turn kept when it runs with those kept before it, or else respelt as the switch it is
// a slip from ("-strat:90" as "-start:90"), or else left out.
struct SwitchVerdict {
  std::optional<SwitchRefusal> refusal;
  std::vector<std::wstring> nearest;
};
SwitchVerdict CheckSwitches(const std::vector<std::wstring>& arguments);
