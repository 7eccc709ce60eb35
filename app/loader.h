// loader.h — the loading phase: one loading step per frame behind a loading screen.
//
// While g_bLoading is set, OnFrameDraw calls LoaderFrame once per frame. Each call draws
// the loading picture full screen, starts the loading music in the very first frame, and
// runs the step g_nLoadStep names: it loads that step's meshes and textures and writes the
// step's label, both the asset table's rows for that step (content/assets.h). Step 40 raises g_nLoadStep to 41, so its
// frame goes on to the scene dispatch; step 41 loads nothing and clears g_bLoading.
//
// When the device is destroyed it takes the loaded assets with it. LoadedAssetsLost notes
// that; at the start of the next frame ReloadLostAssets loads again, all at once, everything
// the steps run so far had loaded, so the loading screen, the music, the timeline and every
// frame-counted scene script go on exactly as they would have. Load failures are not
// checked here: the loading functions report them and leave the holder null.
#pragma once

#include <d3d9.h>
#include <platform/player_hooks.h>

#include <vector>

#include "content/assets.h"

extern bool g_bLoading;              // true while loader frames run
extern int g_nLoadStep;              // the step the next loader frame runs, 0 .. 41, then 42
extern bool g_bLoadingMusicStarted;  // set by the first loader frame

inline constexpr int kLoadStepHandOver = kLoadSteps;  // 41: from this step on, frames go on to the dispatch

void LoaderFrame(IDirect3DDevice9* device);
// Back to the first step with nothing loaded and the loading music not yet started, as at
// program start: for harnesses that run the loading phase more than once in a process
// (tests, benchmarks).
void RestartLoading();
void LoadedAssetsLost();
void ReloadLostAssets(IDirect3DDevice9* device);

// Every file the steps load, with the call that loads it again into its holder for a
// changed file: only once its step has run, and keeping the old asset when the new fails.
void AddLoadedContentFiles(std::vector<PlayerContentFile>& files);
