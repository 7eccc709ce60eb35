// video_facts.h — what ffprobe and ffmpeg say of a video, for the capture tests: a
// stream's length, and every decoded picture's checksum with its time, to compare two
// videos frame for frame. Empty or -1 when the file is missing or unreadable.
#pragma once

#include <command_output.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The duration ffprobe gives a file's first video ("v") or audio ("a") stream; -1 when
// there is none.
inline double StreamSeconds(const std::filesystem::path& file, const char* stream) {
  const std::string text = CommandOutput(std::string("ffprobe -v error -select_streams ") + stream +
                                         ":0 -show_entries stream=duration -of csv=p=0 '" + file.string() + "'");
  return text.empty() ? -1 : std::atof(text.c_str());
}

// Every decoded picture's checksum, in order, with its time (ffmpeg's framemd5).
inline std::string DecodedFrames(const std::filesystem::path& file) {
  return CommandOutput("ffmpeg -v error -i '" + file.string() + "' -map 0:v -f framemd5 - | grep -v '^#'");
}
