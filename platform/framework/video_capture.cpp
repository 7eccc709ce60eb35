/*
 * Records the show by piping its frames raw to an ffmpeg child process, which encodes them
 * together with the music. AddFrame queues the new frame and WriteOldestFrame sends the one before
 * it, starting ffmpeg once the first pixels have come back and their size is known. A failure on
 * the way is reported where it happens and kept in failed_, which stops further frames and makes
 * Finish discard the temporary file. Open has to run first, since it finds the music that
 * StartEncoder adds.
 */
#include "video_capture.h"

#include <SDL.h>
#include <platform/media_path.h>
#include <platform/program_facts.h>
#include <platform/report.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "framework_state.h"

namespace {

using Arguments = std::initializer_list<const char*>;
constexpr Arguments kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p"};
// For libvpx-vp9, -crf means constant quality only while -b:v is 0; with a bitrate given, that
// bitrate would cap the quality.
constexpr Arguments kVp9 = {"-c:v",     "libvpx-vp9", "-crf", "32",      "-b:v", "0",        "-deadline",
                            "realtime", "-cpu-used",  "8",    "-row-mt", "1",    "-pix_fmt", "yuv420p"};
constexpr Arguments kAac = {"-c:a", "aac", "-b:a", "192k"};
constexpr Arguments kOpus = {"-c:a", "libopus", "-b:a", "160k"};

// The argument lists only point at their elements; the copies here stay valid because those lists
// are constants that last as long as the program.
struct Container {
  const char* extension;
  const char* muxer;
  Arguments video;
  Arguments audio;
};

constexpr Container kContainers[] = {
    {".mp4", "mp4", kH264, kAac},
    {".mkv", "matroska", kH264, kAac},
    {".webm", "webm", kVp9, kOpus},
};

// The extension's case does not matter, so "Show.WEBM" gives WebM; a name with an unknown
// extension or none gets the first entry, MP4.
const Container& ContainerFor(const std::string& file) {
  for (const Container& container : kContainers) {
    size_t length = std::strlen(container.extension);
    if (file.size() >= length && strcasecmp(file.c_str() + file.size() - length, container.extension) == 0)
      return container;
  }
  return kContainers[0];
}

std::string FrameRateText(double frameStep) {
  char text[32];
  double rate = 1.0 / frameStep;
  if (std::fabs(rate - std::round(rate)) < 1e-6)
    std::snprintf(text, sizeof(text), "%.0f", std::round(rate));
  else
    std::snprintf(text, sizeof(text), "%.6f", rate);
  return text;
}

// Minutes are not split into hours and negative times count as zero: 75.4 gives "1:15", 3725 gives
// "62:05".
std::string Clock(double seconds) {
  long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof(text), "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

VideoCapture::VideoCapture(std::string file, double frameStep, std::string musicFile)
    : file_(std::move(file)), frameStep_(frameStep), musicFile_(std::move(musicFile)) {}

bool VideoCapture::Fail() {
  failed_ = true;
  return false;
}

bool VideoCapture::Open() {
  if (!ProgramOnPath("ffmpeg")) {
    Report("ffmpeg", "not found on PATH, so " + file_ + " cannot be made (install ffmpeg)");
    return Fail();
  }
  musicPath_ = FindMediaFile(musicFile_);
  if (musicPath_.empty()) Report(musicFile_, "not found; the video will have no sound");
  // A partial file left by an earlier run goes now, so that it cannot be taken for this one's.
  std::remove(TemporaryFile().c_str());
  return true;
}

bool VideoCapture::StartEncoder(UINT width, UINT height, double audioOffset) {
  const Container& container = ContainerFor(file_);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string offset = std::to_string(audioOffset);
  // Raw frames carry no header, so pixel format, size and rate must be stated before the input
  // they describe.
  std::vector<std::string> arguments = {
      "ffmpeg",   "-hide_banner",  "-loglevel", "error",       "-nostats", "-y",         "-f",
      "rawvideo", "-pixel_format", "bgra",      "-video_size", size,       "-framerate", FrameRateText(frameStep_),
      "-i",       "pipe:0"};
  // Being before its -i, -ss seeks in the music rather than the picture. apad continues the sound
  // with silence and -shortest then ends it with the picture, so short music does not cut the
  // video.
  if (!musicPath_.empty())
    arguments.insert(arguments.end(),
                     {"-ss", offset, "-i", musicPath_, "-map", "0:v", "-map", "1:a", "-af", "apad", "-shortest"});
  arguments.insert(arguments.end(), container.video.begin(), container.video.end());
  if (!musicPath_.empty()) arguments.insert(arguments.end(), container.audio.begin(), container.audio.end());
  // The muxer is named because ffmpeg cannot tell the format from a name ending in ".partial".
  arguments.insert(arguments.end(), {"-f", container.muxer, TemporaryFile()});
  std::string error;
  if (ffmpeg_.Start(arguments, error)) return true;
  Report("ffmpeg", "cannot be started (" + error + "), so " + file_ + " cannot be made");
  return false;
}

bool VideoCapture::AddFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (failed_) return false;
  if (!IsShowFrame(state)) return true;
  // The first show frame sets the zero point for the sound's offset and for the progress figures,
  // so loading time counts in neither.
  if (!started_) {
    started_ = true;
    firstFrameTime_ = state.time;
    startTicks_ = lastProgressTicks_ = SDL_GetTicks64();
  }
  std::string error;
  if (!frames_.Push(device, error)) {
    Report(file_, "cannot read the back buffer: " + error);
    return Fail();
  }
  // The frame before this one is ready by now; this one is still being copied.
  while (frames_.Waiting() > 1)
    if (!WriteOldestFrame(device)) return false;
  ShowProgress(state.time, false);
  return true;
}

bool VideoCapture::WriteOldestFrame(IDirect3DDevice9* device) {
  std::string error;
  if (!frames_.Pop(device, pixels_, error)) {
    Report(file_, "cannot read the back buffer: " + error);
    return Fail();
  }
  // The music plays from the show's start; the first frame shows one step after the
  // previous frame's time, which is where the video's sound begins.
  if (!ffmpeg_.Running() && !StartEncoder(pixels_.width, pixels_.height, std::max(0.0, firstFrameTime_ - frameStep_)))
    return Fail();
  if (!ffmpeg_.Write(pixels_.bgra.data(), pixels_.bgra.size())) {
    Report("ffmpeg", "stopped taking frames, so " + file_ + " cannot be made");
    return Fail();
  }
  ++framesWritten_;
  return true;
}

void VideoCapture::ShowProgress(double t, bool last) {
  unsigned long long now = SDL_GetTicks64();
  if (!last && now - lastProgressTicks_ < 500) return;
  lastProgressTicks_ = now;
  // The lower limits here and below avoid division by zero. For a 100 s show captured from 0 at
  // 1/60 s a frame, t = 40 gives 40% and 3600 frames left, which at 120 fps is "0:30".
  double wall = std::max(1e-3, (now - startTicks_) / 1000.0);
  double fps = framesWritten_ / wall;
  // The show's length serves the estimate only; the show itself decides its end.
  const ProgramFacts& program = GetProgramFacts();
  double span = std::max(frameStep_, program.showSeconds - firstFrameTime_);
  double done = std::clamp((t - firstFrameTime_) / span, 0.0, 1.0);
  double framesLeft = std::max(0.0, (program.showSeconds - t) / frameStep_);
  // The carriage return rewrites the same line, and the trailing spaces cover what a longer text
  // left behind; only the last call ends the line.
  std::fprintf(stderr, "\r%s: capture: %3.0f%%, %.1f fps, %s left   %s", program.name.c_str(), done * 100, fps,
               Clock(last ? 0 : framesLeft / std::max(fps, 1e-3)).c_str(), last ? "\n" : "");
  std::fflush(stderr);
}

void VideoCapture::Flush(IDirect3DDevice9* device) {
  while (!failed_ && frames_.Waiting() > 0 && WriteOldestFrame(device)) {
  }
}

bool VideoCapture::Finish(bool showEnded) {
  if (!Wanted()) return true;
  // This comes before Running is asked: a show of one frame still has it waiting here, and ffmpeg
  // is first started by this flush.
  if (frames_.Waiting() > 0) Flush(Framework().device);
  const bool encoderRan = ffmpeg_.Running();
  int status = encoderRan ? ffmpeg_.Finish() : -1;
  if (encoderRan && !failed_) ShowProgress(firstFrameTime_ + framesWritten_ * frameStep_, true);
  bool written = false;
  // The order matters: an earlier failure already has its line, and the -1 status of an encoder
  // that never ran must not be reported as ffmpeg's exit status.
  if (failed_) {
    // Already reported.
  } else if (!encoderRan) {
    Report(file_, "not written: the show never started");
  } else if (status != 0) {
    Report("ffmpeg", "failed (exit status " + std::to_string(status) + "), so " + file_ + " was not written");
  } else if (!showEnded) {
    // ffmpeg may have succeeded here, but the video would be cut short, so it is dropped and an
    // existing file of that name stays as it was.
    Report(file_, "not written: the capture was stopped before the show ended");
  } else if (std::rename(TemporaryFile().c_str(), file_.c_str()) != 0) {
    Report(file_, std::string("cannot be written: ") + std::strerror(errno));
  } else {
    written = true;
  }
  if (!written) std::remove(TemporaryFile().c_str());
  return written;
}
