// monitor_recording.h — what the null sink played, recorded from its monitor with parec.
//
// MonitorRecording starts `parec` on the sink's monitor (16-bit stereo at 48000 Hz) and
// reads what it gives on a thread of its own, noting when each piece came (CLOCK_MONOTONIC),
// until Stop. Samples() gives the recording as one channel (music_match.h); RecordedSecondAt
// tells which second of the recording was played at a moment. A null sink renders a block
// ahead of what it plays and hands the monitor each block as it renders it, so a piece
// comes one block before its last sample is played: the moment is found from the pieces
// that came soonest around it, one block later. LastArrival says when the latest piece
// came, for a test waiting for what was played by a moment to be recorded. parec asks for 2 ms, less than any client
// of the sink asks, so the block stays the same all along; Stop asks the server for it
// (the sink's configured latency). It does not judge what it recorded.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound_server.h"

class MonitorRecording {
 public:
  explicit MonitorRecording(const SoundServer& server);
  ~MonitorRecording();
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  void Stop();
  const std::string& Problem() const { return problem_; }
  std::vector<float> Samples() const;
  double RecordedSecondAt(double monotonic) const;
  double LastArrival() const;

 private:
  void Read(int fd);

  pid_t pid_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<int16_t> interleaved_;
  // Each piece's end in seconds of recording, and how long after that it came.
  struct Arrival {
    double recorded;
    double lateness;
  };
  std::vector<Arrival> arrivals_;
  const SoundServer& server_;
  double block_ = 0;  // seconds the sink renders ahead
  std::string problem_;
};

// Seconds of CLOCK_MONOTONIC, as the program's picture and sound log has them.
double MonotonicSeconds();
