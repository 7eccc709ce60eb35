// scene_state.h — the state the show keeps from frame to frame, and the call that resets it.
//
// Every variable the scenes, the overlay pass and the scene dispatch carry from one frame
// to the next is one row of QB_SHOW_STATE below: its type, its name and its value when the
// program starts. The rows declare the variables here; scene_state.cpp defines them with
// those values and ResetShowState writes the same values back, so each starting value is
// written once and a reset cannot miss a variable or drift from a fresh run. A variable
// the show adds is a new row, nothing else.
//
// Nothing in the show resets this state: a scene that returns continues where it stopped.
// ResetShowState is for whoever must start the show over in one process:
//   - the framework, to loop or to seek backwards: call it between two frames, then run
//     the frames from t = 0 again (drawn or not). Its next scene-dispatch frame is then the
//     show's first: it restarts the framework's global timer and the main music from 0.
//   - tests and benchmarks, to give each case the state a fresh run starts with.
// It leaves alone what is not the show's own logic: the loader (its step and the loaded
// assets stay, so no loading screen comes back; RestartLoading in app/loader.h runs loading
// again), the device objects, the audio streams and the scatter fields (fixed at start-up).
#pragma once

// clang-format off
#define QB_SHOW_STATE(X)                                                                   \
  /* The scene dispatch: the frame's scene, the beat counter that scenes 15 and 16       \
     advance (above 10 the dispatch shows 16) and the first-frame flag. */                \
  X(int, g_nScene, 0)                                                                     \
  X(int, g_nSceneFlipCount, 0)                                                            \
  X(bool, g_bMusicStarted, false)                                                         \
  /* Scene 0: opening titles and the ring tunnel. */                                      \
  X(int, g_nScene0TitleFrames, 0)                                                         \
  X(float, g_fScene0Title1Fade, 1.0f)                                                     \
  X(float, g_fScene0Title2Fade, 0)                                                        \
  X(float, g_fScene0Title3Fade, 0)                                                        \
  X(float, g_fScene0FigureFadeOut, 0)                                                     \
  X(int, g_nScene0PanelFrames, 0)                                                         \
  X(float, g_fScene0PanelFade, 0)                                                         \
  /* Scene 13: sphere layers and the beat counter. */                                     \
  X(float, g_fScene13SpinSum, 0)                                                          \
  X(float, g_fScene13PictureFade, 0)                                                      \
  X(float, g_fScene13CoverFade, 1.0f)                                                     \
  X(float, g_fScene13NumberZ, -2.0f)                                                      \
  X(float, g_fScene13NumberFade, -0.3f)                                                   \
  X(float, g_fScene13BeatTimer, 3.0f)                                                     \
  X(int, g_nScene13Number, 1)                                                             \
  /* Scenes 15 and 16: the echo panels (their shared counter is g_nSceneFlipCount). */    \
  X(float, g_fScene15BeatTimer, 2.0f)                                                     \
  X(int, g_nScene15CamMode, 3)                                                            \
  X(float, g_fScene16BeatTimer, 3.0f)                                                     \
  X(int, g_nScene16CamMode, 3)                                                            \
  /* Scene 1: the island cross-fade. */                                                   \
  X(float, g_fScene1Clock, 0)                                                             \
  X(int, g_nScene1Phase, 0)                                                               \
  X(float, g_fScene1Fade, 0)                                                              \
  X(int, g_nScene1CamA, 0)                                                                \
  X(float, g_fScene1Drift, 0)                                                             \
  /* Scene 18: the head's launch. */                                                      \
  X(float, g_fScene18SkyRG, 0.8f)                                                         \
  X(float, g_fScene18SkyB, 1.0f)                                                          \
  X(float, g_fScene18Height, 500)                                                         \
  X(float, g_fScene18EyeY, 400)                                                           \
  X(unsigned char, g_bScene18Launched, 0)                                                 \
  X(float, g_fScene18Speed, 0)                                                            \
  X(float, g_fScene18Spin, 0)                                                             \
  X(float, g_fScene18Flame, 0)                                                            \
  X(float, g_fScene18GreetTimer, 0)                                                       \
  X(int, g_nScene18Greet, 0)                                                              \
  X(float, g_fScene18LandTime, 0)                                                         \
  /* Scene 14: the fire and logo spheres. */                                              \
  X(float, g_fScene14Pulse, 0)                                                            \
  /* The overlay pass. */                                                                 \
  X(float, g_fClosingRollY, 0)                                                            \
  X(float, g_fClosingRollFade, 0)                                                         \
  X(float, g_fCaptionFade, 0)
// clang-format on

#define QB_DECLARE_SHOW_STATE(type, name, start) extern type name;
QB_SHOW_STATE(QB_DECLARE_SHOW_STATE)
#undef QB_DECLARE_SHOW_STATE

// Every row back to its starting value, and the spectrum to the zeros it starts with.
void ResetShowState();
