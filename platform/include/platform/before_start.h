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

std::optional<int> ExitCodeBeforeStart();
