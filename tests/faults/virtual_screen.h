// virtual_screen.h — an X server of the test's own, for a program in a real window.
//
// VirtualScreen starts Xvfb on a display number no other server holds, at the given size,
// and waits until xdotool can reach it; Run runs a command (xdotool, ffmpeg) on it and says
// whether it succeeded; Grab takes the whole screen as a PNG through ffmpeg's x11grab and
// gives its pixels. The server is stopped by its pid when the object goes. Installed tells
// whether a tool the test needs is on PATH.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

bool Installed(const char* tool);

class VirtualScreen {
 public:
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  const std::string& Display() const { return display_; }
  bool Run(const std::string& command) const;
  std::vector<unsigned char> Grab(const std::filesystem::path& png) const;

 private:
  int width_, height_;
  std::string display_;
  pid_t pid_ = -1;
};
