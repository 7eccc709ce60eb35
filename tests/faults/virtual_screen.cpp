/*
 * Runs Xvfb as a forked child and reaches it through shell commands, of which only success or
 * failure comes back. The constructor claims a display and polls it with Run; Grab also goes
 * through Run, then decodes the file with StillPixels.
 */
#include "virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "still_pixels.h"

namespace fs = std::filesystem;

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

VirtualScreen::VirtualScreen(int width, int height) : width_(width), height_(height) {
  // The process id spreads parallel tests over starting numbers 90 to 289: pid 1234 starts at 90 +
  // 34 = 124. A socket or lock file there moves the search up by one.
  int number = 90 + getpid() % 200;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  display_ = std::string(1, ':').append(std::to_string(number));
  pid_ = fork();
  if (pid_ == 0) {
    const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
    // Reached only when execlp fails; _exit keeps the child from running the exit handlers it
    // copied from the parent.
    _exit(127);
  }
  for (int i = 0; i < 100 && !Run("xdotool getdisplaygeometry"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

VirtualScreen::~VirtualScreen() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool VirtualScreen::Run(const std::string& command) const {
  return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<unsigned char> VirtualScreen::Grab(const fs::path& png) const {
  Run("ffmpeg -loglevel error -y -f x11grab -video_size " + std::to_string(width_) + "x" + std::to_string(height_) +
      " -i " + display_ + " -frames:v 1 " + png.string());
  return StillPixels(png);
}
