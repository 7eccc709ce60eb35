// loader.h — the loading phase: one loading step per frame behind a loading screen.
//
// While g_bLoading is set, OnFrameDraw calls LoaderFrame once per frame. Each call draws
// the loading picture full screen, starts the loading music in the very first frame, and
// runs the step g_nLoadStep names: it loads that step's meshes and textures and writes the
// step's label. Step 40 raises g_nLoadStep to 41, so its frame goes on to the scene
// dispatch; step 41 loads nothing and clears g_bLoading.
//
// RestartLoading runs the whole sequence again (the device was re-created and took the
// loaded assets with it); the music and the timeline go on untouched. Load failures are
// not checked here: the loading functions report them and leave the holder null.
#pragma once

#include <d3d9.h>

extern bool g_bLoading;              // true while loader frames run
extern int g_nLoadStep;              // the step the next loader frame runs, 0 .. 41, then 42
extern bool g_bLoadingMusicStarted;  // set by the first loader frame

inline constexpr int kLoadStepHandOver = 41;  // from this step on, frames go on to the dispatch

void LoaderFrame(IDirect3DDevice9* device);
void RestartLoading();
