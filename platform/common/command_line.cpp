/*
 * Keeps the arguments in a function-local static, built on first use, so other static initializers
 * may call in.
 */
#include <platform/command_line.h>

namespace {
std::vector<std::wstring>& Arguments() {
  static std::vector<std::wstring> arguments;
  return arguments;
}
}  // namespace

void SetCommandLineArguments(std::vector<std::wstring> arguments) { Arguments() = std::move(arguments); }
const std::vector<std::wstring>& CommandLineArguments() { return Arguments(); }
