/*
 * Fills one PlayerHooks and gives it away by move. The scene lambdas read their globals when
 * called, so the player sees current values, not those at start-up.
 */
#include "app/player_hooks.h"

#include <platform/player_hooks.h>

#include "app/device_resources.h"
#include "app/loader.h"
#include "audio/soundtrack.h"
#include "scenes/echo_panels.h"
#include "scenes/scene_state.h"

void HandDownPlayerHooks() {
  PlayerHooks hooks;
  hooks.restartShow = [] {
    ResetShowState();
    RewindMainMusic();
  };
  hooks.sceneNumber = [] { return g_nScene; };
  hooks.sceneFlipCount = [] { return g_nSceneFlipCount; };
  hooks.spectrum = g_fSpectrum;
  hooks.beatBin = kBeatBin;
  hooks.beatLevel = kBeatLevel;
  AddDeviceContentFiles(hooks.contentFiles);
  AddLoadedContentFiles(hooks.contentFiles);
  SetPlayerHooks(std::move(hooks));
}
