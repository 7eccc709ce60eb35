// scene_state.h — the state every scene and the overlay pass keep from frame to frame.
//
// Each scene's state lives at the top of its own source with its starting value; this
// header only declares it, so tests and the fast-forward (-start) can read and compare it.
// Nothing here is ever reset: a scene that returns continues where it stopped.
#pragma once

// Scene 0: opening titles and the ring tunnel.
extern int g_nScene0TitleFrames;
extern float g_fScene0Title1Fade;
extern float g_fScene0Title2Fade;
extern float g_fScene0Title3Fade;
extern float g_fScene0FigureFadeOut;
extern int g_nScene0PanelFrames;
extern float g_fScene0PanelFade;

// Scene 13: sphere layers and the beat counter.
extern float g_fScene13SpinSum;
extern float g_fScene13PictureFade;
extern float g_fScene13CoverFade;
extern float g_fScene13NumberZ;
extern float g_fScene13NumberFade;
extern float g_fScene13BeatTimer;
extern int g_nScene13Number;

// Scenes 15 and 16: the echo panels (the shared counter is the dispatch's g_nSceneFlipCount).
extern float g_fScene15BeatTimer;
extern int g_nScene15CamMode;
extern float g_fScene16BeatTimer;
extern int g_nScene16CamMode;

// Scene 1: the island cross-fade.
extern float g_fScene1Clock;
extern int g_nScene1Phase;
extern float g_fScene1Fade;
extern int g_nScene1CamA;
extern float g_fScene1Drift;

// Scene 18: the head's launch.
extern float g_fScene18SkyRG;
extern float g_fScene18SkyB;
extern float g_fScene18Height;
extern float g_fScene18EyeY;
extern unsigned char g_bScene18Launched;
extern float g_fScene18Speed;
extern float g_fScene18Spin;
extern float g_fScene18Flame;
extern float g_fScene18GreetTimer;
extern int g_nScene18Greet;
extern float g_fScene18LandTime;

// Scene 14: the fire and logo spheres.
extern float g_fScene14Pulse;

// The overlay pass.
extern float g_fClosingRollY;
extern float g_fClosingRollFade;
extern float g_fCaptionFade;
