// player.h — the person's hold on a running show: pause, seeking, the frame step, the F1
// display and -loop, between and around the program's frames.
//
// The main loop, each pass: TakeCommand takes one of the keys queued in
// FrameworkState::playerCommands (one a pass, so that a key that needs frames, a step or a
// seek, is done before the next is taken). If RunsFrame, the frame runs with BeginFrame
// before its callbacks (is it drawn), Present after the stills and the capture have taken
// a drawn frame (the display over it, then Present unless the seek hides it) and EndFrame
// after every frame; otherwise the show is paused and Repaint presents the paused frame
// again, with the display over it when it is on.
//
// A seek lands in exactly the state -start gives for its second, on -start's constant
// step: a seek ahead from a state a -start run passes through (a run on the constant frame
// time that ran only its own steps) runs on undrawn; any other starts the show over
// (PlayerHooks::restartShow) and runs it from its first frame, with the frame clock set
// back to the count it had when the show first started, so every frame gets the times a
// -start run gives it. On the real clock the run goes on with it after the landing frame;
// -start on the real clock is such a seek, from the run's first frame (BeginRun).
// The music follows on the audio's virtual clock and is where the landing frame is. A
// seek taking longer than a frame shows "seeking..." over the last frame. Period, while
// paused, runs one frame of 1/60 s the same way. Under -loop the show's end starts it over
// from its first second. Seeks wait until the show has started.
#pragma once

#include <d3d9.h>

#include <cstdint>

#include "player_overlay.h"
#include "show_stretch.h"
#include "switches/switches.h"

struct FrameworkState;

class Player {
 public:
  explicit Player(const FrameworkSwitches& switches);

  // Once, before the first frame: -start on the real clock runs to its second as a seek does.
  void BeginRun(FrameworkState& state);
  void TakeCommand(FrameworkState& state);
  bool RunsFrame(const FrameworkState& state) const;
  // True when -end ends the run before this frame.
  bool EndsBefore(const FrameworkState& state) const { return stretch_.EndsBefore(state); }
  bool BeginFrame(IDirect3DDevice9* device, const FrameworkState& state);
  // Whether the frame BeginFrame found drawn is to be presented.
  bool Shows() const { return stretch_.Shown(); }
  void Present(IDirect3DDevice9* device, const FrameworkState& state);
  void EndFrame(FrameworkState& state);
  void Repaint(IDirect3DDevice9* device, const FrameworkState& state);

  // The frames from the next on run undrawn until the show reaches `second`, as -start's
  // do (on the run's own constant step); a seek under way is left to finish first.
  void RunUndrawnTo(double second);
  // The show starts over from the next frame and runs undrawn to `second`, as a seek
  // back does, without the "seeking..." line (for -profile's drawings of its frame).
  void StartOverTo(double second, FrameworkState& state);
  // -watch loaded a file again: a paused frame is drawn again, from the same state.
  void ContentReloaded(FrameworkState& state);
  void ReleaseDeviceObjects() { overlay_.ReleaseDeviceObjects(); }

 private:
  void TogglePause(FrameworkState& state);
  void SeekTo(double second, bool restart, FrameworkState& state);
  void StepFrame(FrameworkState& state);
  void StartShowOver(FrameworkState& state);
  // -start's step: the run's own constant frame time, or -start's default on the real clock.
  double SeekStep() const { return runStep_ > 0 ? runStep_ : kDefaultConstantFrameTime; }
  void Drive(double step, FrameworkState& state);
  void StopDriving(FrameworkState& state);
  void KeepCleanFrame(IDirect3DDevice9* device);
  void DrawDisplay(IDirect3DDevice9* device, const FrameworkState& state);
  void ShowSeekingLine(IDirect3DDevice9* device);

  ShowStretch stretch_;
  PlayerOverlay overlay_;
  const double runStep_;           // the run's constant frame time, 0 on the real clock
  long firstShowFrame_ = -1;       // the frame the show first started in
  bool onStartPath_;               // the show's state is one a -start run passes through
  bool displayShown_ = false;      // F1
  bool keptFrameCurrent_ = false;  // the device's kept copy is the last frame, clean

  // Frames the player runs itself (a seek, a step): their clock and the run's own.
  bool driving_ = false;
  bool stepping_ = false;
  double savedStep_ = 0;
  long long savedTicks_ = 0;
  bool audioOnDevice_ = false;

  // A seek a person asked for: when it began and when "seeking..." was last shown.
  bool seekShowsProgress_ = false;
  uint64_t seekBegan_ = 0, seekingShown_ = 0;
};
