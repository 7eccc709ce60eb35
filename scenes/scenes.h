// scenes.h — the eight scenes of the show, one source each (scenes/sceneN.cpp).
//
// Each scene is called by the scene dispatch (frame/dispatch.h) with the frame time t
// (seconds of music) and the frame's elapsed time dt. A scene renders its off-screen
// passes first, then begins the device scene for the back buffer, draws into it and
// returns with that scene still open: the overlay pass and the dispatch's EndScene follow.
// A scene's state between frames is its rows in scene_state.h; the show never resets it,
// so a scene that returns later continues where it stopped.
#pragma once

#include <d3d9.h>

void Scene0(IDirect3DDevice9* device, double t, float dt);   // opening titles and ring tunnel
void Scene13(IDirect3DDevice9* device, double t, float dt);  // sphere layers and beat counter
void Scene15(IDirect3DDevice9* device, double t, float dt);  // sphere-mapped figure on echo panels
void Scene16(IDirect3DDevice9* device, double t, float dt);  // effect-shaded figure on echo panels
void Scene1(IDirect3DDevice9* device, double t, float dt);   // two-camera island cross-fade
void Scene17(IDirect3DDevice9* device, double t, float dt);  // head in a pulsing column
void Scene18(IDirect3DDevice9* device, double t, float dt);  // head launch through the clouds
void Scene14(IDirect3DDevice9* device, double t, float dt);  // fire and logo spheres
