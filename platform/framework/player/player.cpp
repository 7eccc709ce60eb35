#include "player.h"

#include <DXUT.h>
#include <SDL.h>
#include <platform/audio_clock.h>
#include <platform/device_control.h>
#include <platform/report.h>

#include <algorithm>

#include "state/frame_clock.h"
#include "state/framework_state.h"
#include "state/show_clock.h"

namespace {

// -calm's limiter counts the flashes of the last second: a stretch's first shown frame
// comes after the second before it, drawn.
constexpr double kCalmLeadSeconds = 1.0;

// "Longer than a frame": one at 60 frames a second. Then again every quarter second, so
// the window keeps repainting through a long seek.
constexpr double kSeekingLineAfter = 1.0 / 60.0;
constexpr double kSeekingLineEvery = 0.25;

double SecondsSince(uint64_t ticks) {
  return static_cast<double>(SDL_GetPerformanceCounter() - ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

Player::Player(const FrameworkSwitches& switches)
    : stretch_(switches.start, switches.end, switches.calm ? kCalmLeadSeconds : 0),
      runStep_(ConstantFrameTime()),
      onStartPath_(ConstantFrameTime() > 0) {}

void Player::BeginRun(FrameworkState& state) {
  if (!stretch_.Seeking() || runStep_ > 0) return;
  Drive(SeekStep(), state);
  DXUTGetGlobalTimer()->Reset();  // at the virtual clock's 0, as a -start run's timer starts
}

void Player::TakeCommand(FrameworkState& state) {
  if (stepping_ || state.playerCommands.empty() || !state.device) return;
  const PlayerCommand command = state.playerCommands.front();
  state.playerCommands.pop_front();
  switch (command.kind) {
    case PlayerCommandKind::kTogglePause:
      TogglePause(state);
      return;
    case PlayerCommandKind::kToggleDisplay:
      displayShown_ = !displayShown_;
      return;
    case PlayerCommandKind::kStepFrame:
      StepFrame(state);
      return;
    case PlayerCommandKind::kSeekToStart:
      SeekTo(0, true, state);
      return;
    case PlayerCommandKind::kSeekBy: {
      // From where a seek under way is heading, so that two presses go twice as far.
      const double from = stretch_.Target().value_or(state.time);
      SeekTo(std::max(0.0, from + command.seconds), false, state);
      return;
    }
  }
}

bool Player::RunsFrame(const FrameworkState& state) const {
  return !state.playerPaused || driving_;
}

bool Player::BeginFrame(IDirect3DDevice9* device, const FrameworkState& state) {
  const bool drawn = stretch_.BeginFrame(device, state);
  // Frames run to catch up are no frame times of the picture on screen.
  if (!stretch_.Shown()) overlay_.NoteBreak();
  return drawn;
}

void Player::Present(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!stretch_.Shown()) return;
  overlay_.NoteFrameDrawn();
  // A frame that may be presented again is kept before anything is drawn over it.
  keptFrameCurrent_ = (displayShown_ || state.playerPaused) && KeepBackBuffer(device);
  if (displayShown_) DrawDisplay(device, state);
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Player::EndFrame(FrameworkState& state) {
  if (firstShowFrame_ < 0 && state.showStartFrame >= 0) firstShowFrame_ = state.showStartFrame;
  if (state.showEnded) {
    state.showEnded = false;
    if (!state.playerHooks.restartShow) {
      Report("-loop", "the program cannot start its show over; the run ends with the show");
      state.switches.loop = false;
      DXUTShutdown(kExitSuccess);
      return;
    }
    StartShowOver(state);
    stretch_.SeekTo(0, true);
    seekShowsProgress_ = false;
    ++state.showPass;
    return;
  }
  if (stepping_) {
    stepping_ = false;
    StopDriving(state);
    return;
  }
  if (stretch_.Landed()) {
    seekShowsProgress_ = false;
    if (driving_) StopDriving(state);
    return;
  }
  if (stretch_.Seeking() && seekShowsProgress_ && state.device) ShowSeekingLine(state.device);
}

void Player::Repaint(IDirect3DDevice9* device, const FrameworkState& state) {
  if (!device) return;
  if (keptFrameCurrent_) RestoreBackBuffer(device);
  if (displayShown_) DrawDisplay(device, state);
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Player::RunUndrawnTo(double second) {
  if (!stretch_.Seeking() && !driving_) stretch_.SeekTo(second, false);
}

void Player::StartOverTo(double second, FrameworkState& state) {
  SeekTo(second, true, state);
  seekShowsProgress_ = false;
}

void Player::ContentReloaded(FrameworkState& state) {
  if (!state.playerPaused || driving_ || firstShowFrame_ < 0) return;
  SeekTo(state.time, true, state);
}

void Player::TogglePause(FrameworkState& state) {
  state.playerPaused = !state.playerPaused;
  overlay_.NoteBreak();
  if (state.playerPaused) KeepCleanFrame(state.device);
  UpdateShowClock();
}

void Player::SeekTo(double second, bool restart, FrameworkState& state) {
  if (firstShowFrame_ < 0) return;  // loading: there is no show time to go to yet
  const bool runOn = !restart && onStartPath_ && !stretch_.RestartPending() && !TimeReaches(state.time, second);
  if (!runOn && !state.playerHooks.restartShow) {
    Report("seek", "the program cannot start its show over; only seeks ahead work here");
    return;
  }
  KeepCleanFrame(state.device);
  overlay_.NoteBreak();
  if (runOn) {
    Drive(SeekStep(), state);
  } else {
    StartShowOver(state);
  }
  stretch_.SeekTo(second, !runOn);
  if (!seekShowsProgress_) {
    seekShowsProgress_ = true;
    seekBegan_ = SDL_GetPerformanceCounter();
    seekingShown_ = 0;
  }
}

void Player::StepFrame(FrameworkState& state) {
  if (!state.playerPaused || driving_) return;
  if (runStep_ != kPlayerFrameStep) onStartPath_ = false;
  // One step on from the frame on screen, whenever the key stopped the clock after it.
  DXUTGetGlobalTimer()->HoldAt(state.time);
  Drive(kPlayerFrameStep, state);
  overlay_.NoteBreak();
  stepping_ = true;
}

void Player::StartShowOver(FrameworkState& state) {
  state.playerHooks.restartShow();
  ++state.showStartOvers;
  Drive(SeekStep(), state);
  // The timer as a -start run has it before the show's first frame: started at the run's
  // tick 0, its last frame ended one tick before the first frame's.
  CDXUTTimer* timer = DXUTGetGlobalTimer();
  SetFrameClockTicks(0);
  timer->Reset();
  SetFrameClockTicks(firstShowFrame_);
  timer->GetElapsedTime();
  state.showStartFrame = -1;
  onStartPath_ = true;
}

void Player::Drive(double step, FrameworkState& state) {
  CDXUTTimer* timer = DXUTGetGlobalTimer();
  if (!driving_) {
    driving_ = true;
    state.playerDriving = true;
    savedStep_ = ConstantFrameTime();
    savedTicks_ = FrameClockTicks();
    audioOnDevice_ = !AudioIsOnVirtualClock();
    if (audioOnDevice_) AudioUseVirtualClock(true);
  }
  // The clock changes only under a stopped timer, whose Start carries its time over.
  if (ConstantFrameTime() != step) {
    timer->Stop();
    UseConstantFrameTime(step);
  }
  if (timer->IsStopped()) timer->Start();
  AudioSetPaused(false);
  state.clockStopped = false;
}

void Player::StopDriving(FrameworkState& state) {
  CDXUTTimer* timer = DXUTGetGlobalTimer();
  if (ConstantFrameTime() != savedStep_) {
    timer->Stop();
    UseConstantFrameTime(savedStep_);
    if (savedStep_ > 0) SetFrameClockTicks(savedTicks_);
    timer->Start();
  }
  // Back on the real clock the frames no longer follow -start's steps.
  if (savedStep_ == 0) onStartPath_ = false;
  if (audioOnDevice_) AudioUseVirtualClock(false);
  driving_ = false;
  state.playerDriving = false;
  UpdateShowClock();  // stops the clock again while paused
}

void Player::KeepCleanFrame(IDirect3DDevice9* device) {
  if (!keptFrameCurrent_ && device) keptFrameCurrent_ = KeepBackBuffer(device);
}

void Player::DrawDisplay(IDirect3DDevice9* device, const FrameworkState& state) {
  const PlayerHooks& hooks = state.playerHooks;
  DisplayReadings readings;
  readings.showTime = IsShowFrame(state) ? state.time : 0.0;
  // Until the show first starts its frames are the loading screen's.
  if (firstShowFrame_ < 0 && state.showStartFrame < 0) readings.loadingFrame = state.frameIndex;
  readings.scene = hooks.sceneNumber ? hooks.sceneNumber() : -1;
  readings.sceneFlips = hooks.sceneFlipCount ? hooks.sceneFlipCount() : -1;
  readings.spectrum = hooks.spectrum;
  readings.beatBin = hooks.beatBin;
  readings.beatLevel = hooks.beatLevel;
  readings.paused = state.playerPaused;
  overlay_.DrawDisplay(device, readings);
}

void Player::ShowSeekingLine(IDirect3DDevice9* device) {
  if (SecondsSince(seekBegan_) < kSeekingLineAfter) return;
  if (seekingShown_ && SecondsSince(seekingShown_) < kSeekingLineEvery) return;
  seekingShown_ = SDL_GetPerformanceCounter();
  SetDrawingSuppressed(device, false);
  RestoreBackBuffer(device);
  overlay_.DrawSeekingLine(device);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  SetDrawingSuppressed(device, true);
}
