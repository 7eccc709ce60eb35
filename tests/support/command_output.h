// command_output.h — what a shell command prints on stdout, for the tests that ask ffprobe
// or ffmpeg about a video. Empty when the command cannot start; its exit status is not
// judged here.
#pragma once

#include <stdio.h>

#include <string>

inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}
