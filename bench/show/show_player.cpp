/*
 * Stands in for the main loop: loading and playback both move the virtual audio clock one step
 * before each spectrum read.
 */
#include "show_player.h"

#include <platform/audio_clock.h>

#include "app/device_resources.h"
#include "app/loader.h"
#include "audio/soundtrack.h"
#include "content/resources.h"
#include "frame/dispatch.h"

void InitShowAudio() {
  AudioUseVirtualClock(true);
  InitSoundtrack();
}

ShowPlayer::~ShowPlayer() {
  if (!loaded_) return;
  LoseDeviceResources();
  DestroyDeviceResources();
}

// The device callbacks' order at start-up, then the loader until it hands over.
void ShowPlayer::Load() {
  // Set before anything is created, so the destructor also tears down after a Load that was cut
  // short.
  loaded_ = true;
  CreateDeviceResources(device_);
  ResetDeviceResources(device_);
  FinishDeviceReset(device_);
  RestartLoading();
  while (g_nLoadStep < kLoadStepHandOver) {
    AudioAdvanceVirtualClock(step_);
    ReadSpectrum();
    LoaderFrame(device_);
  }
}

bool ShowPlayer::Finished() const {
  // A frame falling exactly on kShowEnd still plays.
  return Time() > kShowEnd;
}

void ShowPlayer::PlayFrame() {
  // Loader frames move the audio clock but not frames_, so the first played frame has t = 0.
  const double t = Time();
  AudioAdvanceVirtualClock(step_);
  ReadSpectrum();
  // The loader can still be running after Load's loop ends, and then draws before the scene.
  if (g_bLoading) LoaderFrame(device_);
  SceneDispatch(device_, t, static_cast<float>(step_));
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  ++frames_;
}
