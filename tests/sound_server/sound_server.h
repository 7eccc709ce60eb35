// sound_server.h — a PulseAudio server of the test's own, with a null sink.
//
// SoundServer starts Debian's `pulseaudio` in user mode in a fresh folder (its own
// XDG_RUNTIME_DIR and HOME), with module-null-sink (sink "quellbright", 48000 Hz stereo)
// and module-native-protocol-unix on a socket in that folder, never exiting while idle,
// and waits until `pactl info` answers. Problem() says why it could not be had (then the
// test fails with it). ClientEnvironment is what a client needs to reach it (PULSE_SERVER,
// SDL's pulseaudio driver). Stall stops the server with SIGSTOP for a while, as a busy or
// suspended machine does. SinkBlockSeconds asks `pactl` for the null sink's configured
// latency: the block it renders ahead of what it plays, which its clients' requests set
// (negative when pactl does not say). The server is stopped by its pid when the object goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

inline constexpr char kNullSink[] = "quellbright";

class SoundServer {
 public:
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  const std::string& Problem() const { return problem_; }
  std::string Address() const { return "unix:" + (folder_ / "native").string(); }
  std::vector<EnvironmentChange> ClientEnvironment() const;
  void Stall(double seconds) const;
  double SinkBlockSeconds() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string problem_;
};
