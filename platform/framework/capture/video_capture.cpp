/*
 * Makes a video by piping a show's raw frames to ffmpeg. Open looks for ffmpeg and the music,
 * AddFrame queues a readback of each show frame and writes out the ones before it, and Finish
 * drains the queue, ends ffmpeg and settles the file. The encoder starts only when the first frame
 * leaves the queue, because its command line needs the picture size. Output goes to a temporary
 * file that is renamed only when it is worth keeping, and failed_ stops all further frames after
 * the first failure.
 */
#include "video_capture.h"

#include <SDL.h>
#include <platform/media_path.h>
#include <platform/report.h>
#include <strings.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "state/framework_state.h"

namespace {

using Arguments = std::initializer_list<const char*>;
constexpr Arguments kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p"};
// The lossless sets keep colour at full resolution (yuv444p), where the ordinary ones halve it in
// both directions (yuv420p).
constexpr Arguments kH264Lossless = {"-c:v", "libx264", "-preset", "veryfast", "-qp", "0", "-pix_fmt", "yuv444p"};
// In libvpx-vp9, -crf means constant quality only together with -b:v 0; with another bitrate it is
// held under that rate.
constexpr Arguments kVp9 = {"-c:v",     "libvpx-vp9", "-crf", "32",      "-b:v", "0",        "-deadline",
                            "realtime", "-cpu-used",  "8",    "-row-mt", "1",    "-pix_fmt", "yuv420p"};
constexpr Arguments kVp9Lossless = {"-c:v",      "libvpx-vp9", "-lossless", "1", "-deadline", "realtime",
                                    "-cpu-used", "8",          "-row-mt",   "1", "-pix_fmt",  "yuv444p"};
constexpr Arguments kAac = {"-c:a", "aac", "-b:a", "192k"};
constexpr Arguments kOpus = {"-c:a", "libopus", "-b:a", "160k"};

struct Container {
  const char* extension;
  const char* muxer;
  Arguments video;
  Arguments losslessVideo;
  Arguments audio;
};

constexpr Container kContainers[] = {
    {".mp4", "mp4", kH264, kH264Lossless, kAac},
    {".mkv", "matroska", kH264, kH264Lossless, kAac},
    {".webm", "webm", kVp9, kVp9Lossless, kOpus},
};

// Compares the end of the name without regard to case, so clip.MKV is Matroska. A name with
// another ending gets the first row, MP4, whatever it is called.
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
  // The reciprocal of a step is rarely exact: 0.0166666667 gives 59.99999988, which is near enough
  // to be written as 60. A step of 0.04 gives 25.
  if (std::fabs(rate - std::round(rate)) < 1e-6)
    std::snprintf(text, sizeof(text), "%.0f", std::round(rate));
  else
    std::snprintf(text, sizeof(text), "%.6f", rate);
  return text;
}

// The picture scaled into the frame with its aspect kept, black bars around it.
std::string ScaleIntoFrame(const VideoSize& size) {
  // A 1024x768 picture put into 1920x1080 is scaled to 1440x1080, and pad centres it with 240
  // black columns on each side.
  const std::string w = std::to_string(size.width), h = std::to_string(size.height);
  return "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease:flags=lanczos,pad=" + w + ":" + h +
         ":(ow-iw)/2:(oh-ih)/2:black,setsar=1";
}

// The last line ffmpeg wrote, for a report.
std::string LastLine(const std::string& text) {
  // Trailing line ends and spaces are skipped first, so "a\nb\r\n" gives "b"; text with nothing
  // else in it gives an empty string.
  size_t end = text.find_last_not_of("\r\n ");
  if (end == std::string::npos) return {};
  size_t begin = text.find_last_of("\r\n", end);
  return text.substr(begin == std::string::npos ? 0 : begin + 1,
                     end + 1 - (begin == std::string::npos ? 0 : begin + 1));
}

// A full disk, by ffmpeg's words or by the folder the file is written in.
bool DiskIsFull(const std::string& errors, const std::string& file) {
  if (errors.find(std::strerror(ENOSPC)) != std::string::npos) return true;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  struct statvfs disk {};
  // f_bavail leaves out blocks reserved for the superuser, which an ordinary user's ffmpeg could
  // not fill either. If statvfs itself fails, the disk counts as not full.
  return statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
}

// The video frames a file holds, as ffprobe decodes its packets; 0 when it does not play.
long PlayableFrames(const std::string& file) {
  if (!ProgramOnPath("ffprobe")) return 0;
  ChildProcess ffprobe;
  std::string error;
  // The last argument keeps stdout together with stderr, so the count arrives through ErrorText;
  // "-v error" holds back ffprobe's other messages, and atol gives 0 if no number comes first.
  if (!ffprobe.Start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                      "stream=nb_read_packets", "-of", "csv=p=0", file},
                     error, true))
    return 0;
  if (ffprobe.Finish() != 0) return 0;
  return std::atol(ffprobe.ErrorText().c_str());
}

}  // namespace

VideoCapture::VideoCapture(std::string file, CaptureOptions options, std::string musicFile)
    : file_(std::move(file)), options_(options), musicFile_(std::move(musicFile)) {}

bool VideoCapture::Fail() {
  failed_ = true;
  return false;
}

bool VideoCapture::Open() {
  if (!ProgramOnPath("ffmpeg")) {
    Report("ffmpeg", "not found on PATH, so " + file_ + " cannot be made (install ffmpeg)");
    return Fail();
  }
  std::remove(TemporaryFile().c_str());
  if (!options_.withMusic) return true;
  musicPath_ = FindMediaFile(musicFile_);
  // Missing music is no failure: an empty musicPath_ makes StartEncoder leave out the sound
  // arguments.
  if (musicPath_.empty()) Report(musicFile_, "not found; the video will have no sound");
  return true;
}

bool VideoCapture::StartEncoder(UINT width, UINT height) {
  const Container& container = ContainerFor(file_);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Order matters, as ffmpeg applies options to the input or output that follows them: the raw
  // format belongs before pipe:0, -ss before the music, and the codecs before the output file.
  // Seeking the music to StartOfVideo() lines the sound up with the picture, and apad adds silence
  // so that -shortest stops at the end of the video even when the music is shorter.
  std::vector<std::string> arguments = {
      "ffmpeg",   "-hide_banner", "-loglevel", "error",      "-nostats",
      "-nostdin", "-y",           "-f",        "rawvideo",   "-pixel_format",
      "bgra",     "-video_size",  size,        "-framerate", FrameRateText(options_.frameStep),
      "-i",       "pipe:0"};
  // -shortest alone lets the sound run on by what the muxer holds back; with +shortest
  // and no limit on interleaving, both streams end within one audio packet of each other.
  if (!musicPath_.empty())
    arguments.insert(arguments.end(),
                     {"-ss", std::to_string(StartOfVideo()), "-i", musicPath_, "-map", "0:v", "-map", "1:a", "-af",
                      "apad", "-shortest", "-fflags", "+shortest", "-max_interleave_delta", "100M"});
  if (options_.videoSize) arguments.insert(arguments.end(), {"-vf", ScaleIntoFrame(*options_.videoSize)});
  const Arguments& video = options_.lossless ? container.losslessVideo : container.video;
  arguments.insert(arguments.end(), video.begin(), video.end());
  if (!musicPath_.empty()) arguments.insert(arguments.end(), container.audio.begin(), container.audio.end());
  // Naming the muxer makes the format independent of the temporary file's name.
  arguments.insert(arguments.end(), {"-f", container.muxer, TemporaryFile()});
  std::string error;
  if (ffmpeg_.Start(arguments, error)) return true;
  Report("ffmpeg", "cannot be started (" + error + "), so " + file_ + " cannot be made");
  return false;
}

bool VideoCapture::AddFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  if (failed_) return false;
  // Frames outside the show are left out of the video but are no failure.
  if (!IsShowFrame(state)) return true;
  // The first second of the stretch is known only now, so progress_ is built here; starting the
  // clock here also keeps loading time out of the frame rate.
  if (!started_) {
    started_ = true;
    firstFrameTime_ = state.time;
    progress_ = CaptureProgress(firstFrameTime_, options_.lastSecond, options_.frameStep);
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
  ShowProgress();
  return true;
}

bool VideoCapture::WriteOldestFrame(IDirect3DDevice9* device) {
  std::string error;
  if (!frames_.Pop(device, pixels_, error)) {
    Report(file_, "cannot read the back buffer: " + error);
    return Fail();
  }
  // Running() stays true until Finish, even if ffmpeg has died meanwhile, so the encoder is not
  // started twice; the Write below fails instead.
  if (!ffmpeg_.Running() && !StartEncoder(pixels_.width, pixels_.height)) return Fail();
  if (!ffmpeg_.Write(pixels_.bgra.data(), pixels_.bgra.size())) {
    writeFailed_ = true;  // Finish says why, once ffmpeg has told
    return Fail();
  }
  ++framesWritten_;
  return true;
}

void VideoCapture::ShowProgress() {
  const unsigned long long now = SDL_GetTicks64();
  // At least 250 ms pass between updates. That is shorter than the half second CaptureProgress
  // waits before it changes the rate, so the position can move while the rate stands still.
  if (now - lastProgressTicks_ < 250) return;
  lastProgressTicks_ = now;
  ShowProgressLine(progress_.Text(framesWritten_, (now - startTicks_) / 1000.0));
}

void VideoCapture::Flush(IDirect3DDevice9* device) {
  // Ends at the first failure, which WriteOldestFrame has recorded in failed_; frames still queued
  // are then not written.
  while (!failed_ && frames_.Waiting() > 0 && WriteOldestFrame(device)) {
  }
}

std::string VideoCapture::StretchText() const {
  char text[64];
  // The end follows from the frame count: from 10 s, 300 frames of 1/60 s give "10.0 to 15.0 s".
  std::snprintf(text, sizeof(text), "%.1f to %.1f s", StartOfVideo(),
                StartOfVideo() + framesWritten_ * options_.frameStep);
  return text;
}

bool VideoCapture::Keep() {
  // A file already under the final name stays until this rename replaces it.
  if (std::rename(TemporaryFile().c_str(), file_.c_str()) == 0) return true;
  Report(file_, std::string("cannot be written: ") + std::strerror(errno));
  return false;
}

// Expects ffmpeg to have ended, so that its messages are complete and the temporary file no longer
// grows. A full disk is looked at first, because the part already written may still play. Failures
// reported earlier, such as an encoder that could not start, add no message here and only have the
// temporary file removed.
CaptureResult VideoCapture::FinishFailed(bool encoderRan, int status) {
  const std::string errors = encoderRan ? ffmpeg_.ErrorText() : std::string();
  if (encoderRan && DiskIsFull(errors, file_)) {
    const long frames = PlayableFrames(TemporaryFile());
    if (frames > 0 && Keep()) {
      // ffmpeg may have accepted frames that never reached the disk, so ffprobe's count replaces
      // ours before StretchText works out the end.
      framesWritten_ = frames;
      Report(file_, "the disk is full; kept what was written, " + StretchText());
      return CaptureResult::kStoppedEarly;
    }
    Report(file_, "the disk is full; nothing that plays was written");
  } else if (writeFailed_ || (encoderRan && status != 0)) {
    const std::string said = LastLine(errors);
    Report("ffmpeg", (status != 0 ? "failed (exit status " + std::to_string(status) + ")"
                                  : std::string("stopped taking frames")) +
                         (said.empty() ? "" : ": " + said) + ", so " + file_ + " was not written");
  }
  std::remove(TemporaryFile().c_str());
  return CaptureResult::kNotWritten;
}

CaptureResult VideoCapture::Finish(bool reachedEnd) {
  if (!Wanted()) return CaptureResult::kComplete;
  // Queued frames must go out before ffmpeg_.Finish closes the pipe they are written to.
  if (frames_.Waiting() > 0) Flush(Framework().device);
  // Asked after the flush, which may itself start the encoder: AddFrame holds back the newest
  // frame, so a show of a single frame reaches ffmpeg only there.
  const bool encoderRan = ffmpeg_.Running();
  const int status = encoderRan ? ffmpeg_.Finish() : -1;
  if (encoderRan && !failed_ && status == 0)
    ShowProgressLine(progress_.FinalText(framesWritten_, (SDL_GetTicks64() - startTicks_) / 1000.0, reachedEnd));
  EndProgressLine();
  if (failed_ || (encoderRan && status != 0)) return FinishFailed(encoderRan, status);
  // No encoder and no failure means that no show frame was ever queued.
  if (!encoderRan) {
    Report(file_, reachedEnd ? "not written: the show never started" : "not written: stopped before the show started");
    return CaptureResult::kNotWritten;
  }
  if (!Keep()) {
    std::remove(TemporaryFile().c_str());
    return CaptureResult::kNotWritten;
  }
  if (reachedEnd) return CaptureResult::kComplete;
  Report(file_, StretchText() + ", stopped early");
  return CaptureResult::kStoppedEarly;
}
