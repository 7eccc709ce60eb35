// show_player.h — plays the show on a device frame by frame, as the framework's main loop
// would on a constant frame time, for benchmarks that time or count single frames.
//
// Use: InitShowAudio() once (the soundtrack on the audio layer's virtual clock, so every
// run hears the same spectrum); ShowPlayer player(device, step); player.Load(); then
// while (!player.Finished()) player.PlayFrame(). Load runs every loader frame and keeps
// the resources; PlayFrame advances the music one step, reads the spectrum, runs the scene
// dispatch at t = frames played × step and presents. It stops at the show's last second
// rather than letting the dispatch ask a framework that is not there to shut down. It
// times nothing itself; FreeSoundtrack() after the last player is gone.
#pragma once

#include <d3d9.h>

void InitShowAudio();

class ShowPlayer {
 public:
  ShowPlayer(IDirect3DDevice9* device, double step) : device_(device), step_(step) {}
  ~ShowPlayer();
  ShowPlayer(const ShowPlayer&) = delete;
  ShowPlayer& operator=(const ShowPlayer&) = delete;

  void Load();
  bool Finished() const;
  // The time the next frame plays at.
  double Time() const { return frames_ * step_; }
  // Out of line, so that callgrind can count exactly the instructions of one frame.
  void PlayFrame();

 private:
  IDirect3DDevice9* device_;
  double step_;
  long frames_ = 0;
  bool loaded_ = false;
};
