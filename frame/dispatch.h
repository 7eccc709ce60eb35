// dispatch.h — the timeline: every frame after loading goes through SceneDispatch.
//
// SceneDispatch(device, t, dt) sets the default projection, starts the main music and
// restarts the clock in its first frame, picks the scene for t from the fixed 271-second
// schedule (g_nSceneFlipCount choosing between scenes 15 and 16), clears the back buffer,
// runs the scene and the overlay pass and ends the device scene. Past 271 seconds it asks
// the framework to shut down and returns at once, touching nothing the shutdown released.
//
// ScheduledScene is the schedule alone, for whoever needs to know which scene a time
// shows. Nothing here draws by itself; the scenes and the overlay pass do.
#pragma once

#include <d3d9.h>

extern int g_nScene;           // the scene of the current frame
extern int g_nSceneFlipCount;  // beat counter; scenes 15 and 16 advance it, above 10 shows 16
extern bool g_bMusicStarted;   // set by the first dispatch frame

inline constexpr double kShowEnd = 271.0;

// The scene number for time t: the schedule's rows tested in order with inclusive bounds
// (a later row wins at a shared bound), then the 15/16 hand-over on flipCount. Keeps
// `previous` when no row matches (t beyond the last row).
int ScheduledScene(double t, int flipCount, int previous);

void SceneDispatch(IDirect3DDevice9* device, double t, float dt);
