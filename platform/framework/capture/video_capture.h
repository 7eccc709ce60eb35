// video_capture.h — -capture:FILE: the show, or a stretch of it, as a video file.
//
// Open checks that ffmpeg can be run and where the music is. From the first drawn frame
// of the show, AddFrame starts reading each frame back (a BackBufferQueue, so the GL
// device's copy does not stall the render loop) and pipes the frame before it raw to
// ffmpeg, which encodes H.264 (.mp4, .mkv) or VP9 (.webm) at the constant frame rate,
// scaled into -videosize when asked, and muxes the music from the moment the first frame
// shows, so picture and sound stay in step and end together. A .mkv or .webm cut short
// (a full disk) still plays up to its last whole block; an .mp4 needs its index, written
// at the end, so one cut short does not.
// Progress shows on one line (report.h). Flush writes the frames still being read (the
// main loop calls it before the device is released); Finish waits for ffmpeg and gives
// the file its name:
//   - the run reached its end: the whole stretch;
//   - stopped early (Escape, Ctrl+C, SIGTERM): what was rendered, with one line saying
//     which seconds of the show it holds ("clip.mp4: 150.0 to 161.3 s, stopped early");
//   - ffmpeg failed: it is named with its own last words and no file is kept, except on
//     a full disk, which is named and whose file is kept when it plays.
// Loading frames are not recorded.
#pragma once

#include <d3d9.h>

#include <string>

#include "back_buffer_readback.h"
#include "capture_progress.h"
#include "child_process.h"
#include "switches/switches.h"

struct FrameworkState;

struct CaptureOptions {
  double frameStep = kDefaultCaptureFrameTime;
  double lastSecond = 0;  // where the stretch ends (the show's length at most), for the progress line
  std::optional<VideoSize> videoSize;
  bool lossless = false;
  bool withMusic = true;
};

enum class CaptureResult { kComplete, kStoppedEarly, kNotWritten };

class VideoCapture {
 public:
  // `musicFile` is the program's name for the soundtrack (its ProgramFacts' soundtrack).
  VideoCapture(std::string file, CaptureOptions options, std::string musicFile);

  bool Wanted() const { return !file_.empty(); }
  // Reports and returns false when the capture cannot be made.
  bool Open();
  // After a drawn frame is rendered. Reports and returns false when ffmpeg fails.
  bool AddFrame(IDirect3DDevice9* device, const FrameworkState& state);
  // Writes the frames still being read back; before the device goes, as it holds them.
  void Flush(IDirect3DDevice9* device);
  // `reachedEnd`: the run ended by itself rather than by the person or a signal.
  CaptureResult Finish(bool reachedEnd);

 private:
  bool Fail();  // marks the capture failed (its line already written); returns false
  bool StartEncoder(UINT width, UINT height);
  bool WriteOldestFrame(IDirect3DDevice9* device);
  void ShowProgress();
  CaptureResult FinishFailed(bool encoderRan, int status);
  bool Keep();  // names the file FILE; reports and returns false when it cannot
  // "150.0 to 161.3 s": the seconds of the show the written frames hold.
  std::string StretchText() const;
  double StartOfVideo() const { return std::max(0.0, firstFrameTime_ - options_.frameStep); }
  std::string TemporaryFile() const { return file_ + ".partial"; }

  std::string file_;
  CaptureOptions options_;
  std::string musicFile_;
  std::string musicPath_;
  ChildProcess ffmpeg_;
  BackBufferQueue frames_;
  BackBufferPixels pixels_;                                   // reused from frame to frame
  CaptureProgress progress_{0, 0, kDefaultCaptureFrameTime};  // made at the first frame
  bool failed_ = false;
  bool writeFailed_ = false;  // ffmpeg stopped taking frames
  bool started_ = false;
  long framesWritten_ = 0;
  double firstFrameTime_ = 0;
  unsigned long long startTicks_ = 0;
  unsigned long long lastProgressTicks_ = 0;
};
