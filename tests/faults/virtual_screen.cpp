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
// Display numbers tried, one after another when a server already holds one.
constexpr int kAttempts = 5;
// No tool run on the screen may hang the test: xdotool's --sync waits without end for a
// window that never comes.
constexpr double kCommandSeconds = 30;

}  // namespace

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

VirtualScreen::VirtualScreen(int width, int height) : width_(width), height_(height) {
  // A number no server has locked, then the next if another took it first: Xvfb locks its
  // number before it listens, and ends at once when it cannot. A slow server is not tried
  // again.
  int number = 90 + getpid() % 200;
  bool ended = true;
  for (int attempt = 0; attempt < kAttempts && ended && display_.empty(); ++attempt, ++number) {
    while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
    problem_ = Start(number, ended);
  }
}

// Starts Xvfb on :number and waits for it to write the number back (-displayfd), which it
// does once it accepts connections; gives why not (`ended`: it ended first), or nothing.
std::string VirtualScreen::Start(int number, bool& ended) {
  ended = false;
  int said[2];
  if (pipe(said) != 0) return "Xvfb: no pipe for its answer";
  const std::string display = std::string(1, ':').append(std::to_string(number));
  pid_ = fork();
  if (pid_ == 0) {
    close(said[0]);
    const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    const std::string fd = std::to_string(said[1]);
    execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", nullptr);
    _exit(127);
  }
  close(said[1]);
  const Deadline answered("Xvfb to answer on " + display, kStartSeconds);
  std::string answer, problem;
  while (problem.empty() && answer.find('\n') == std::string::npos) {
    pollfd wait{said[0], POLLIN, 0};
    char buffer[16];
    if (poll(&wait, 1, answered.MillisecondsLeft()) <= 0) {
      problem = answered.Missed();
      break;
    }
    const ssize_t got = read(said[0], buffer, sizeof buffer);
    ended = got <= 0;
    if (ended)
      problem = "Xvfb ended on " + display + " before it answered (another server there, or not installed?)";
    else
      answer.append(buffer, size_t(got));
  }
  close(said[0]);
  if (problem.empty()) {
    display_ = display;
    return "";
  }
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return problem;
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
