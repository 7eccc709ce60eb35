// dispatch.h — the timeline: every frame after loading goes through SceneDispatch.
//
// SceneDispatch(device, t, dt) sets the default projection, starts the main music and
// restarts the clock in its first frame, picks the scene for t from the fixed 271-second
// schedule (g_nSceneFlipCount choosing between scenes 15 and 16), clears the back buffer,
// runs the scene and the overlay pass and ends the device scene. Past 271 seconds it asks
// the framework to shut down and returns at once, touching nothing the shutdown released.
//
// The frame that starts the music runs its schedule, end test and scene at t = 0, not at
// the time the loading took, so a long load neither flashes a later scene nor ends the
// show before it starts. Nothing here draws by itself; the scenes and the overlay do.
#pragma once

#include <d3d9.h>

// Its state (g_nScene, g_nSceneFlipCount, g_bMusicStarted) is with the rest of the show's.
#include "scenes/scene_state.h"

inline constexpr double kShowEnd = 271.0;  // the first frame past this ends the show

// The scene the schedule gives time t: its rows tested in order with inclusive bounds, a
// later row winning at a shared bound. Keeps `previous` for a t no row covers (past 500).
int ScheduledScene(double t, int previous);
// Scenes 15 and 16 share their windows: 16 once the beat counter is above 10. Other
// scenes pass unchanged.
int HandOver(int scene, int flipCount);

// The projection every frame starts from: 90 degrees vertical, 4:3, near 1, far 1000.
void SetDefaultProjection(IDirect3DDevice9* device);
// Clears target and depth to white with alpha 0, depth 1, stencil 0.
void ClearBackBuffer(IDirect3DDevice9* device);

void SceneDispatch(IDirect3DDevice9* device, double t, float dt);
