// framework_state.h — the sample framework's one state: the program's callbacks, the
// start-up choices and switches, the device, and where the run stands.
//
// Every framework module reads and writes it through Framework(); tests start afresh
// with ResetFrameworkState(). It holds data only and acts on nothing itself.
#pragma once

#include <DXUT.h>
#include <platform/player_hooks.h>

#include <deque>
#include <functional>
#include <string>

#include "player_command.h"
#include "switches/exit_codes.h"
#include "switches/switches.h"

template <typename Callback>
struct RegisteredCallback {
  Callback function = nullptr;
  void* context = nullptr;
};

struct FrameworkCallbacks {
  RegisteredCallback<LPDXUTCALLBACKDEVICECREATED> deviceCreated;
  RegisteredCallback<LPDXUTCALLBACKDEVICERESET> deviceReset;
  RegisteredCallback<LPDXUTCALLBACKDEVICELOST> deviceLost;
  RegisteredCallback<LPDXUTCALLBACKDEVICEDESTROYED> deviceDestroyed;
  RegisteredCallback<LPDXUTCALLBACKMSGPROC> msgProc;
  RegisteredCallback<LPDXUTCALLBACKKEYBOARD> keyboard;
  RegisteredCallback<LPDXUTCALLBACKFRAMERENDER> frameRender;
  RegisteredCallback<LPDXUTCALLBACKFRAMEMOVE> frameMove;
};

struct FrameworkState {
  FrameworkCallbacks callbacks;
  FrameworkSwitches switches;
  PlayerHooks playerHooks;

  // DXUTInit's and DXUTSetCursorSettings' choices.
  bool initialised = false;
  bool handleDefaultHotkeys = true;
  bool showMsgBoxOnError = true;
  bool handleAltEnter = true;
  bool showCursorWhenFullScreen = false;
  bool clipCursorWhenFullScreen = false;
  std::string windowTitle = "Direct3D Window";
  int windowX = CW_USEDEFAULT;  // DXUTCreateWindow's position, before -startx and -starty
  int windowY = CW_USEDEFAULT;

  // The device and whether the program's objects for it exist (so that lost and
  // destroyed are called exactly for what was created or reset).
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  DXUTDeviceSettings settings{};
  D3DSURFACE_DESC backBufferDesc{};
  bool deviceObjectsCreated = false;
  bool deviceObjectsReset = false;
  // Called with the device just before the framework releases it (the capture reads
  // back the frames still in the device's hands).
  std::function<void(IDirect3DDevice9*)> beforeDeviceRelease;

  // The run.
  bool quitRequested = false;
  bool stoppedByUser = false;  // Escape or the window closed, as opposed to the show ending
  bool timePaused = false;     // the full-screen window is inactive
  bool playerPaused = false;   // the person pressed Space
  bool clockStopped = false;   // the global timer and the audio stand still (show_clock.h)
  bool playerDriving = false;  // the player runs frames of its own on its own clock
  int exitCode = kExitSuccess;
  double time = 0;
  float elapsedTime = 0;
  long frameIndex = 0;   // frames the main loop has begun
  bool inFrame = false;  // inside the frame-move or frame-render callback
  // The frame in which the program reset the global timer to start the show; the player
  // sets it back to -1 when it starts the show over.
  long showStartFrame = -1;
  // The player's keys not yet acted on, oldest first; and, under -loop, that the program
  // ended the run from a frame callback with success (the show is over).
  std::deque<PlayerCommand> playerCommands;
  bool showEnded = false;
  long showPass = 1;  // passes through the show: -loop adds one at each new start
  long showStartOvers = 0;  // the player started the show over (-loop, Home, a seek back)
};

FrameworkState& Framework();
void ResetFrameworkState();

// True for frames after the one in which the program reset the global timer to start the
// show (showStartFrame): their time counts seconds of the show.
bool IsShowFrame(const FrameworkState& state);

// True when the frame time `t` has reached `second`, allowing for the rounding of a
// time that is a sum or multiple of frame steps.
bool TimeReaches(double t, double second);
