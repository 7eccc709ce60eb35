// The audio library's calls, on the stream table, the output and the spectrum.
#include <bass.h>
#include <platform/frequency_bands.h>
#include <platform/media_path.h>
#include <platform/program_facts.h>
#include <platform/report.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "mp3_decoder.h"
#include "output.h"
#include "resampler.h"
#include "stream_table.h"

namespace {

// One code for the whole library, not one per stream; a later call overwrites it, so it must be
// read straight after the call in question.
int g_error = BASS_OK;

BOOL Succeed() {
  g_error = BASS_OK;
  return TRUE;
}

BOOL Fail(int error) {
  g_error = error;
  return FALSE;
}

// The stream behind `handle`, or null with the handle error set.
Stream* Lookup(DWORD handle) {
  Stream* stream = FindStream(handle);
  g_error = stream ? BASS_OK : BASS_ERROR_HANDLE;
  return stream;
}

// Two 16-bit samples, left and right. Streams count in frames and callers in bytes, so positions
// are converted with this.
constexpr QWORD kBytesPerFrame = 4;

// The spectrum of what the listener hears from `stream`: zeros when nothing is heard.
void HeardSpectrum(const Stream& stream, float out[kSpectrumBins]) {
  std::fill(out, out + kSpectrumBins, 0.0f);
  if (stream.state.load() != StreamState::Playing || OutputIsPaused()) return;
  int16_t window[2 * kSpectrumWindowFrames] = {};
  const uint64_t length = stream.FrameCount();
  // The window runs forward from the heard frame. A looping stream wraps: with 1000 frames and a
  // start at 900, the 101st frame read is frame 0. A stream that does not loop leaves the rest of
  // the window at its initial zeros.
  uint64_t frame = HeardFrame(stream);
  for (int n = 0; n < kSpectrumWindowFrames; ++n, ++frame) {
    if (frame >= length) {
      if (!stream.loop) break;  // past the end it is silent
      frame = 0;
    }
    window[2 * n] = stream.samples[2 * frame];
    window[2 * n + 1] = stream.samples[2 * frame + 1];
  }
  ComputeSpectrum512(window, out);
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD, HWND, const GUID*) {
  if (OutputIsOpen()) return Fail(BASS_ERROR_ALREADY);
  if (freq == 0 || device < -1) return Fail(BASS_ERROR_ILLPARAM);
  OpenOutput(device, static_cast<int>(freq));
  return Succeed();
}

BOOL BASS_Free() {
  if (!OutputIsOpen()) return Fail(BASS_ERROR_INIT);
  CloseOutput();
  RemoveAllStreams();
  return Succeed();
}

int BASS_ErrorGetCode() {
  return g_error;
}

// Needs BASS_Init first, because the samples are converted to the output's rate here. A failure at
// any step returns 0 and leaves its reason in g_error; nothing enters the stream table before
// decoding and resampling have both succeeded.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  if (!OutputIsOpen()) return Fail(BASS_ERROR_INIT);
  // Memory images and parts of files are not needed by the show; only whole files are read.
  if (mem || !file || offset != 0 || length != 0) return Fail(BASS_ERROR_NOTAVAIL);
  const std::string asked = static_cast<const char*>(file);  // as the program names it
  const std::string path = FindMediaFile(asked);
  const std::string name = MediaFileName(asked);  // as the disk has it, for messages
  if (path.empty()) {
    Report(name, "no such file; playing without it");
    return Fail(BASS_ERROR_FILEOPEN);
  }
  Mp3Decode decoded = DecodeMp3File(path);
  if (decoded.error != 0) {
    Report(name, decoded.problem + "; playing without it");
    return Fail(decoded.error);
  }
  std::string problem;
  // From here the samples are at the output's rate, which is why the conversions between bytes and
  // seconds below use OutputRate() and not the file's own rate.
  if (!ResampleStereo16(decoded.samples, decoded.rate, OutputRate(), problem)) {
    Report(name, problem + "; playing without it");
    return Fail(BASS_ERROR_FORMAT);
  }
  if (!decoded.problem.empty()) Report(name, decoded.problem + "; playing what there is");
  // The whole file is decoded, so every length and position is exact: BASS_STREAM_PRESCAN
  // asks for nothing more.
  auto stream = std::make_unique<Stream>(std::move(decoded.samples), (flags & BASS_SAMPLE_LOOP) != 0);
  // Compares the name as the program gave it, not the path found on disk, so the two spellings
  // must be identical.
  stream->soundtrack = asked == GetProgramFacts().soundtrack;
  const DWORD handle = AddStream(std::move(stream));
  if (handle == 0) return Fail(BASS_ERROR_MEM);
  g_error = BASS_OK;
  return handle;
}

BOOL BASS_StreamFree(HSTREAM handle) {
  return RemoveStream(handle) ? Succeed() : Fail(BASS_ERROR_HANDLE);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  Stream* stream = Lookup(handle);
  if (!stream) return FALSE;
  // A branch that starts the stream seeks before the state turns to Playing, so it starts at the
  // intended frame. Without restart, a stream already playing is left alone.
  if (restart) {
    SeekStream(*stream, 0);
  } else if (stream->state.load() == StreamState::Playing) {
    return Succeed();
  } else if (stream->position.load() >= stream->FrameCount()) {
    SeekStream(*stream, 0);  // a stream that played to its end starts again
  } else {
    SeekStream(*stream, stream->position.load());  // resume where it stands
  }
  stream->state.store(StreamState::Playing);
  return Succeed();
}

BOOL BASS_ChannelPause(DWORD handle) {
  Stream* stream = Lookup(handle);
  if (!stream) return FALSE;
  const uint64_t heard = HeardFrame(*stream);  // while it still counts as playing
  StreamState playing = StreamState::Playing;
  // On failure the exchange writes the actual state into `playing`, which then tells an already
  // paused stream from a stopped one.
  if (!stream->state.compare_exchange_strong(playing, StreamState::Paused)) {
    return Fail(playing == StreamState::Paused ? BASS_ERROR_ALREADY : BASS_ERROR_NOPLAY);
  }
  SeekStream(*stream, heard);  // what was heard last is where it resumes
  return Succeed();
}

BOOL BASS_ChannelStop(DWORD handle) {
  Stream* stream = Lookup(handle);
  if (!stream) return FALSE;
  // Unlike a pause, this accepts a stream in any state. The heard position is kept, so a later
  // BASS_ChannelPlay without restart goes on from there, unless it is the end.
  const uint64_t heard = HeardFrame(*stream);
  stream->state.store(StreamState::Stopped);
  SeekStream(*stream, heard);
  return Succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  Stream* stream = Lookup(handle);
  // An unknown handle reads as stopped; only the error code tells the two apart.
  if (!stream) return BASS_ACTIVE_STOPPED;
  switch (stream->state.load()) {
    case StreamState::Playing:
      return BASS_ACTIVE_PLAYING;
    case StreamState::Paused:
      return BASS_ACTIVE_PAUSED;
    case StreamState::Stopped:
      break;
  }
  return BASS_ACTIVE_STOPPED;
}

QWORD BASS_ChannelGetLength(DWORD handle) {
  Stream* stream = Lookup(handle);
  return stream ? stream->FrameCount() * kBytesPerFrame : static_cast<QWORD>(-1);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
  Stream* stream = Lookup(handle);
  if (!stream) return FALSE;
  // The division drops a partial frame, and the very end is allowed: for 1000 frames, positions
  // 4000 to 4003 seek to frame 1000 and 4004 is refused.
  if (pos / kBytesPerFrame > stream->FrameCount()) return Fail(BASS_ERROR_POSITION);
  SeekStream(*stream, pos / kBytesPerFrame);
  return Succeed();
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
  Stream* stream = Lookup(handle);
  return stream ? HeardFrame(*stream) * kBytesPerFrame : static_cast<QWORD>(-1);
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
  if (!Lookup(handle)) return -1.0;
  return static_cast<double>(pos / kBytesPerFrame) / OutputRate();
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos) {
  if (!Lookup(handle)) return static_cast<QWORD>(-1);
  if (pos < 0) {
    g_error = BASS_ERROR_ILLPARAM;
    return static_cast<QWORD>(-1);
  }
  // Rounding comes before the multiplication so that the result falls on a whole frame: at 44100
  // Hz, 0.5 s is frame 22050, byte 88200.
  return static_cast<QWORD>(std::llround(pos * OutputRate())) * kBytesPerFrame;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  Stream* stream = Lookup(handle);
  if (!stream) return static_cast<DWORD>(-1);
  // `length` is a request code here, not a size; the buffer must have room for kSpectrumBins
  // floats.
  if (length != BASS_DATA_FFT512 || !buffer) {
    g_error = BASS_ERROR_NOTAVAIL;
    return static_cast<DWORD>(-1);
  }
  HeardSpectrum(*stream, static_cast<float*>(buffer));
  // The byte size of the sample window, not of the floats written; it is the same when the
  // spectrum is all zeros.
  return kSpectrumWindowFrames * kBytesPerFrame;
}
