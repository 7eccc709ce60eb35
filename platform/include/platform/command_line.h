// command_line.h — the program's arguments, one string each, as the process got them.
// The platform's main stores them; the framework's switch parser reads them (tests may
// set their own).
#pragma once

#include <string>
#include <vector>

void SetCommandLineArguments(std::vector<std::wstring> arguments);
const std::vector<std::wstring>& CommandLineArguments();
