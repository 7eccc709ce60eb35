/*
 * Turns a playback time into one finished frame. SceneDispatch asks ScheduledScene for a scene,
 * lets HandOver settle 15 against 16, and RunScene looks the result up in a table of functions.
 * g_nScene carries the choice between frames, so a time outside the schedule keeps the last scene.
 */
#include "frame/dispatch.h"

#include <DXUT.h>

#include <limits>

#include "audio/soundtrack.h"
#include "frame/overlay.h"
#include "scenes/scenes.h"

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

struct ScheduleRow {
  double from, to;  // both inclusive
  int scene;
};

// Scene 15 stands for "15 or 16" until the hand-over decides.
constexpr ScheduleRow kSchedule[] = {
    {-kForever, 57.0, 0}, {57.0, 71.0, 13},   {71.0, 99.5, 15},   {99.5, 128.0, 1},  {128.0, 156.0, 17},
    {156.0, 171.0, 15},   {171.0, 227.5, 18}, {227.5, 238.0, 14}, {238.0, 500.0, 0},
};

using SceneFunction = void (*)(IDirect3DDevice9*, double, float);

struct SceneEntry {
  int number;
  SceneFunction run;
};

constexpr SceneEntry kScenes[] = {{0, Scene0}, {13, Scene13}, {15, Scene15}, {16, Scene16},
                                  {1, Scene1}, {17, Scene17}, {18, Scene18}, {14, Scene14}};

void RunScene(int number, IDirect3DDevice9* device, double t, float dt) {
  // Each number stands once in the table, so at most one function runs; a number missing from it
  // runs nothing.
  for (const SceneEntry& scene : kScenes)
    if (scene.number == number) scene.run(device, t, dt);
}

}  // namespace

int ScheduledScene(double t, int previous) {
  int scene = previous;
  // The loop goes on after a match, which lets the later row win: at t = 57.0 the rows for 0 and
  // 13 both match, and 13 is returned.
  for (const ScheduleRow& row : kSchedule)
    if (row.from <= t && t <= row.to) scene = row.scene;
  return scene;
}

int HandOver(int scene, int flipCount) {
  if (scene != 15 && scene != 16) return scene;
  return flipCount > 10 ? 16 : 15;
}

void SetDefaultProjection(IDirect3DDevice9* device) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.3333334f, 1.0f, 1000.0f);
  device->SetTransform(D3DTS_PROJECTION, &projection);
}

void ClearBackBuffer(IDirect3DDevice9* device) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.0f, 0);
}

void SceneDispatch(IDirect3DDevice9* device, double t, float dt) {
  SetDefaultProjection(device);
  if (!g_bMusicStarted) {
    g_bMusicStarted = true;
    DXUTGetGlobalTimer()->Reset();
    StartMainMusic();
    t = 0.0;  // the music's time zero, whatever the loading took
  }
  g_nScene = ScheduledScene(t, g_nScene);
  if (t > kShowEnd) {
    DXUTShutdown(0);
    return;  // the shutdown released the device and every resource
  }
  // The schedule gives 15 afresh in a shared window, so this is decided anew each frame: a count
  // of 10 gives 15, 11 gives 16.
  g_nScene = HandOver(g_nScene, g_nSceneFlipCount);
  ClearBackBuffer(device);
  RunScene(g_nScene, device, t, dt);
  OverlayPass(device, t, dt);
  device->EndScene();
}
