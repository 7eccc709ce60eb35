// The process entry point: records where the executable lives (content is found beside
// it, or in the installed content folder), turns the command line into the wide string
// wWinMain expects and runs the program.
#include <platform/command_line.h>
#include <platform/media_path.h>
#include <unistd.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The kernel's absolute path of the running executable, symbolic links resolved; empty
// when /proc is not mounted.
std::string PathOfExecutable() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string executablePath = PathOfExecutable();
  SetExecutableFolder(FolderOf(executablePath.empty() ? std::string(argv[0]) : executablePath));
  // Derived from the kernel's path only, never from argv[0], which whoever starts us chooses.
  SetInstalledContentFolder(InstalledContentFolderFor(executablePath));
  std::vector<std::wstring> arguments;
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(WidenString(argv[i]));
    if (i > 1) commandLine += L' ';
    commandLine += arguments.back();
  }
  SetCommandLineArguments(std::move(arguments));
  return wWinMain(nullptr, nullptr, commandLine.data(), 1);
}
