// The process entry point: records where the executable lives (content is found beside
// it), settles -help and refused switches before anything starts, turns the command line
// into the wide string wWinMain expects and runs the program.
#include <platform/before_start.h>
#include <platform/command_line.h>
#include <platform/media_path.h>
#include <windows.h>

#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string FolderOfExecutable(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string path = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string(argv0);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  SetExecutableFolder(FolderOfExecutable(argv[0]));
  std::vector<std::wstring> arguments;
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(WidenString(argv[i]));
    if (i > 1) commandLine += L' ';
    commandLine += arguments.back();
  }
  SetCommandLineArguments(std::move(arguments));
  if (std::optional<int> exitCode = ExitCodeBeforeStart()) return *exitCode;
  return wWinMain(nullptr, nullptr, commandLine.data(), 1);
}
