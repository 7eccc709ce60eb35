// DXUTMainLoop: messages, the player's keys, the content files -watch saw change, then one
// frame (frame move, frame render with the same time, Present) or, paused, the paused
// frame presented again, until the program, the person or the switches end the run.
#include <DXUT.h>
#include <SDL.h>
#include <platform/audio_clock.h>
#include <platform/device_control.h>
#include <platform/program_facts.h>
#include <platform/report.h>

#include <algorithm>
#include <memory>

#include "capture/stills.h"
#include "capture/video_capture.h"
#include "device/device_lifecycle.h"
#include "frame_profile.h"
#include "injected_events.h"
#include "pass_report.h"
#include "player/content_watch.h"
#include "player/player.h"
#include "state/frame_clock.h"
#include "state/framework_state.h"
#include "state/heard_clock.h"
#include "window/window.h"
#include "window/window_messages.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page keeps the second on screen in its address (?-start:S) and shows it to its tests.
EM_JS(void, TellPageTheShowTime, (double seconds), {
  if (Module.onShowTime) Module.onShowTime(seconds);
});

// Hands the browser a turn until its next display frame: it shows the canvas and delivers
// the events meanwhile. A browser asks for the next display frame only once the GPU has
// drawn the last one, so a slow GPU slows the frames instead of queueing them: frames drawn
// in turns of their own pile up, and the picture falls seconds behind the show, its music
// and the keys pressed.
// (An asynchronous import, so the link names it in ASYNCIFY_IMPORTS; the run resumes as a
// user callback, which lets the runtime exit when the program has ended.)
EM_JS(void, WaitForBrowserFrame, (),
      { Asyncify.handleSleep(function(wakeUp) { Browser.safeRequestAnimationFrame(wakeUp); }); });
#endif

namespace {

#ifndef __EMSCRIPTEN__
// While paused the window is painted again this often, or at once when a message comes.
constexpr int kPausedRepaintMilliseconds = 30;
#endif

// What the switches ask of a run beyond showing it.
struct RunExtras {
  Player player;
  FrameProfile profile;
  StillCamera stills;
  VideoCapture capture;
  InjectedEvents injected;
  PassReport passes;
  std::unique_ptr<ContentWatch> watch;  // -watch
  bool calmRefused = false;             // -calm on a device that cannot limit
};

// -calm: the frame as drawn is limited before the stills, the capture or Present take it.
void CalmFrame(RunExtras& extras, IDirect3DDevice9* device, double seconds) {
  if (extras.calmRefused || CalmBackBuffer(device, seconds)) return;
  Report("-calm", "this device cannot limit the picture's flashes; it is shown as drawn");
  extras.calmRefused = true;
}

// What -watch saw change is loaded again before the next frame.
void ReloadChangedContent(RunExtras& extras) {
  FrameworkState& state = Framework();
  if (!extras.watch || !state.device) return;
  const std::vector<size_t> changed = extras.watch->ChangedFiles();
  for (size_t index : changed) {
    // A file that fails to load again leaves the holder as it was.
    const ReportOutcome outcome("; the previous version is kept");
    state.playerHooks.contentFiles[index].reload(state.device);
  }
  if (!changed.empty()) extras.player.ContentReloaded(state);
}

// An -automation run steered by -inject has nobody to press Space: paused with every key
// taken and only later frames' events left (or none), nothing would ever move it on.
// -watch may yet: a changed file draws the paused frame again through a seek.
bool StaysPausedForEver(const RunExtras& extras, const FrameworkState& state) {
  const FrameworkSwitches& switches = state.switches;
  return switches.automation && !switches.injected.empty() && !extras.watch && state.playerCommands.empty();
}

void TakeStills(RunExtras& extras, const FrameworkState& state) {
  extras.stills.AfterRender(state.device, state);
  if (!state.switches.stillsUndrawnBetween) return;
  if (const std::optional<double> next = extras.stills.NextSecond(state)) extras.player.RunUndrawnTo(*next);
}

void RunFrame(RunExtras& extras) {
  FrameworkState& state = Framework();
  AdvanceFrameClock();
  CDXUTTimer* timer = DXUTGetGlobalTimer();
  const double t = timer->GetTime();
  const float dt = timer->GetElapsedTime();
  state.time = t;
  state.elapsedTime = dt;
  if (extras.player.EndsBefore(state)) {
    // The sound ends with the picture: the device closes at once rather than play out what
    // it holds while the program shuts down.
    AudioUseVirtualClock(true);
    DXUTShutdown(kExitSuccess);
    return;
  }
  const bool drawn = extras.player.BeginFrame(state.device, state);
  if (drawn) extras.profile.BeginFrame(state.device, state);
  // On the constant frame time the sound moves by the exact step, not its float rounding.
  const bool steady = ConstantFrameTime() > 0 && !timer->IsStopped();
  const double step = steady ? ConstantFrameTime() : dt;
  AudioAdvanceVirtualClock(step);

  state.inFrame = true;
  const auto& move = state.callbacks.frameMove;
  if (move.function) move.function(state.device, t, dt, move.context);
  const auto& render = state.callbacks.frameRender;
  if (render.function && !state.quitRequested) render.function(state.device, t, dt, render.context);
  state.inFrame = false;

  // Under -loop the frame that ended the show drew nothing. A frame drawn but not shown
  // (the first of a show started over for a seek, or -calm's lead) reaches only -calm's
  // limiter.
  if (state.device && drawn && !state.showEnded) {
    if (state.switches.calm) CalmFrame(extras, state.device, step);
    if (extras.player.Shows()) {
      if (extras.stills.HasRequests()) TakeStills(extras, state);
      if (extras.capture.Wanted() && !extras.capture.AddFrame(state.device, state)) DXUTShutdown(kExitFailure);
    }
    if (state.device) extras.player.Present(state.device, state);
    if (IsShowFrame(state) && extras.player.Shows()) HeardFramePresented(t);
#ifdef __EMSCRIPTEN__
    if (IsShowFrame(state) && extras.player.Shows()) TellPageTheShowTime(state.time);
    // Frames run forward undrawn (-start, a seek) keep going without waiting for it.
    WaitForBrowserFrame();
#endif
  }
  const FrameProfile::Next profile = extras.profile.AfterPresent(state.device, state);
  // Each drawing of a profiled frame starts from the state a -start run has.
  if (profile == FrameProfile::Next::kAgain)
    extras.player.StartOverTo(FrameProfile::DrawnFrom(*state.switches.profile), state);
  ++state.frameIndex;
  extras.player.EndFrame(state);
  if (state.quitRequested) return;
  const bool stillsDone = extras.stills.HasRequests() && extras.stills.AllTaken() && !extras.capture.Wanted();
  const bool lastFrame = state.switches.quitAfterFrame && state.frameIndex >= *state.switches.quitAfterFrame;
  const bool lastPass = extras.passes.AfterFrame(state);
  if (stillsDone || lastFrame || lastPass || profile == FrameProfile::Next::kDone) DXUTShutdown(kExitSuccess);
}

// The run's end: the results of stills and capture decide a clean exit's code.
void FinishRun(RunExtras& extras) {
  FrameworkState& state = Framework();
  const bool stillsComplete = extras.stills.ReportUnfinished();
  const bool profiled = extras.profile.ReportUnfinished();
  const CaptureResult captured = extras.capture.Finish(!state.stoppedByUser && state.exitCode == kExitSuccess);
  if (state.exitCode != kExitSuccess) return;
  if (!stillsComplete || !profiled || captured == CaptureResult::kNotWritten)
    state.exitCode = kExitFailure;
  else if (captured == CaptureResult::kStoppedEarly)
    state.exitCode = kExitStoppedEarly;
}

CaptureOptions CaptureOptionsFor(const FrameworkSwitches& switches) {
  CaptureOptions options;
  options.frameStep = ConstantFrameTime();
  const double showSeconds = GetProgramFacts().showSeconds;
  options.lastSecond = std::min(switches.end.value_or(showSeconds), showSeconds);
  options.videoSize = switches.videoSize;
  options.lossless = switches.lossless;
  options.withMusic = !switches.noAudio;
  return options;
}

}  // namespace

HRESULT DXUTMainLoop(HACCEL) {
  FrameworkState& state = Framework();
  if (!state.device && !state.quitRequested) {
    Report("device", "the main loop has no device to run on");
    DXUTShutdown(kExitFailure);
  }
  if (state.quitRequested) return state.exitCode == kExitSuccess ? S_OK : E_FAIL;

  const FrameworkSwitches& switches = state.switches;
  // -profile runs forward as -start does, to a few frames before its second.
  FrameworkSwitches played = switches;
  if (switches.profile) played.start = FrameProfile::DrawnFrom(*switches.profile);
  RunExtras extras{Player(played),
                   FrameProfile(switches.profile, switches.profileRepeats),
                   StillCamera(switches.stills, switches.screenshotDir),
                   VideoCapture(switches.capture, CaptureOptionsFor(switches), GetProgramFacts().soundtrack),
                   InjectedEvents(switches.injected),
                   PassReport(switches.passReport),
                   nullptr};
  if (switches.watch) extras.watch = std::make_unique<ContentWatch>(state.playerHooks.contentFiles);
  if (extras.capture.Wanted()) {
    if (!extras.capture.Open()) DXUTShutdown(kExitFailure);
    SetFrameworkSwapInterval(0);
  }
  state.beforeDeviceRelease = [&extras](IDirect3DDevice9* device) {
    if (extras.capture.Wanted()) extras.capture.Flush(device);
    extras.player.ReleaseDeviceObjects();
  };

  DXUTGetGlobalTimer()->Reset();
  extras.player.BeginRun(state);
  while (!state.quitRequested) {
    extras.injected.BeforeFrame(state.frameIndex);
    PumpWindowMessages();
    if (state.quitRequested) break;
    if (state.timePaused) {
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    extras.player.TakeCommand(state);
    ReloadChangedContent(extras);
    if (state.quitRequested) break;
    if (!extras.player.RunsFrame(state)) {
      if (StaysPausedForEver(extras, state)) {
        Report("-inject",
               "the show is paused and no injected key is left to move it on (frames stand still while "
               "paused, so later frames' events never come); the run ends");
        DXUTShutdown(kExitFailure);
        break;
      }
      extras.player.Repaint(state.device, state);
#ifdef __EMSCRIPTEN__
      WaitForBrowserFrame();
#else
      SDL_WaitEventTimeout(nullptr, kPausedRepaintMilliseconds);
#endif
      continue;
    }
    if (!FollowHeardMusic()) {
      // The picture waits for the music; messages and keys are taken meanwhile.
#ifdef __EMSCRIPTEN__
      emscripten_sleep(1);
#else
      SDL_WaitEventTimeout(nullptr, 1);
#endif
      continue;
    }
    RunFrame(extras);
  }
  FinishRun(extras);
  state.beforeDeviceRelease = nullptr;
  ReleaseFrameworkDevice();
  CloseFrameworkWindow();
  return state.exitCode == kExitSuccess ? S_OK : E_FAIL;
}
