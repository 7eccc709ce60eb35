// virtual_screen.h — an X server of the test's own, for a program in a real window.
//
// VirtualScreen starts Xvfb at the given size on a display number no server holds (the
// next one when another server takes it first) and waits until Xvfb says it listens
// (-displayfd), at most its deadline (deadline.h); Problem() says why it could not be
// had. (Left to choose the number itself, Xvfb tries each in turn by opening its sockets,
// and one starting at the same time can take a socket from under another.) Run runs a
// command (xdotool, ffmpeg) on it, for at most its deadline, and says whether it
// succeeded; Grab takes the whole screen as a PNG through ffmpeg's x11grab and gives its
// pixels. Window asks the server whether a window of a name exists, and whether it is
// mapped. The server is stopped by its pid when the object goes. Installed tells whether
// a tool the test needs is on PATH.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

bool Installed(const char* tool);

enum class WindowState { kNone, kUnmapped, kMapped };

class VirtualScreen {
 public:
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  const std::string& Problem() const { return problem_; }
  const std::string& Display() const { return display_; }
  bool Run(const std::string& command) const;
  std::vector<unsigned char> Grab(const std::filesystem::path& png) const;
  WindowState Window(const std::string& name) const;

 private:
  std::string Start(int number, bool& ended);

  int width_, height_;
  std::string display_;
  std::string problem_;
  pid_t pid_ = -1;
};
