#include "virtual_screen.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "deadline.h"
#include "still_pixels.h"

namespace fs = std::filesystem;

namespace {

// Xvfb compiles its keymap and opens its sockets before it answers: a second alone, far
// more on two loaded cores.
constexpr double kStartSeconds = 30;
// No tool run on the screen may hang the test: xdotool's --sync waits without end for a
// window that never comes.
constexpr double kCommandSeconds = 30;

}  // namespace

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

VirtualScreen::VirtualScreen(int width, int height) : width_(width), height_(height) {
  int said[2];
  if (pipe(said) != 0) {
    problem_ = "Xvfb: no pipe for its display number";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(said[0]);
    const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    const std::string fd = std::to_string(said[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  close(said[1]);
  // The server writes its display number and a newline once it accepts connections.
  const Deadline answered("Xvfb to say its display number", kStartSeconds);
  std::string number;
  while (number.empty() || number.back() != '\n') {
    pollfd wait{said[0], POLLIN, 0};
    char buffer[16];
    if (poll(&wait, 1, answered.MillisecondsLeft()) <= 0) {
      problem_ = answered.Missed();
      break;
    }
    const ssize_t got = read(said[0], buffer, sizeof buffer);
    if (got <= 0) {
      problem_ = "Xvfb ended before it answered (is it installed? scripts/install-deps.sh installs it)";
      break;
    }
    number.append(buffer, size_t(got));
  }
  close(said[0]);
  if (!problem_.empty()) return;
  number.pop_back();
  display_ = std::string(1, ':').append(number);
}

VirtualScreen::~VirtualScreen() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool VirtualScreen::Run(const std::string& command) const {
  const std::string limit = std::to_string(int(kCommandSeconds * TestTimeScale() + 0.5));
  return std::system(("DISPLAY=" + display_ + " timeout " + limit + " " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<unsigned char> VirtualScreen::Grab(const fs::path& png) const {
  Run("ffmpeg -loglevel error -y -f x11grab -video_size " + std::to_string(width_) + "x" + std::to_string(height_) +
      " -i " + display_ + " -frames:v 1 " + png.string());
  return StillPixels(png);
}

WindowState VirtualScreen::Window(const std::string& name) const {
  if (Run("xdotool search --onlyvisible --name '^" + name + "$'")) return WindowState::kMapped;
  if (Run("xdotool search --name '^" + name + "$'")) return WindowState::kUnmapped;
  return WindowState::kNone;
}
