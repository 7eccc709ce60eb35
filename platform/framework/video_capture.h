// video_capture.h — -capture:FILE: the show as a video file, through ffmpeg.
//
// Open checks that ffmpeg can be run and where the music is. From the first frame of
// the show, AddFrame starts reading each drawn frame back (a BackBufferQueue, so the GL
// device's copy does not stall the render loop) and pipes the frame before it raw to
// ffmpeg, which encodes H.264 (.mp4, .mkv) or VP9 (.webm) at the constant frame rate
// and muxes the music from the moment the first frame shows, so picture and sound stay
// in step. Progress is shown in place on stderr. Flush writes the frames still being
// read (the main loop calls it before the device is released); Finish waits for ffmpeg
// and renames the temporary file to FILE only when the show ran to its end and ffmpeg
// succeeded; otherwise it removes it and says why. Loading frames are not recorded.
#pragma once

#include <d3d9.h>

#include <string>

#include "back_buffer_readback.h"
#include "child_process.h"

struct FrameworkState;

class VideoCapture {
 public:
  // `musicFile` is the program's name for the soundtrack (its ProgramFacts' soundtrack).
  VideoCapture(std::string file, double frameStep, std::string musicFile);

  bool Wanted() const { return !file_.empty(); }
  // Reports and returns false when the capture cannot be made.
  bool Open();
  // After a drawn frame is rendered. Reports and returns false when ffmpeg fails.
  bool AddFrame(IDirect3DDevice9* device, const FrameworkState& state);
  // Writes the frames still being read back; before the device goes, as it holds them.
  void Flush(IDirect3DDevice9* device);
  // `showEnded`: the run ended by itself rather than by the person. True on success.
  bool Finish(bool showEnded);

 private:
  bool Fail();  // marks the capture failed (its line already written); returns false
  bool StartEncoder(UINT width, UINT height, double audioOffset);
  bool WriteOldestFrame(IDirect3DDevice9* device);
  void ShowProgress(double t, bool last);
  std::string TemporaryFile() const { return file_ + ".partial"; }

  std::string file_;
  double frameStep_;
  std::string musicFile_;
  std::string musicPath_;
  ChildProcess ffmpeg_;
  BackBufferQueue frames_;
  BackBufferPixels pixels_;  // reused from frame to frame
  bool failed_ = false;
  bool started_ = false;
  long framesWritten_ = 0;
  double firstFrameTime_ = 0;
  unsigned long long startTicks_ = 0;
  unsigned long long lastProgressTicks_ = 0;
};
