// echo_panels.h — the frame layout scenes 15 and 16 share.
//
// Both render three targets: A holds an additive backdrop, two counter-rotating tsunami
// walls, the scene's figure and a full-view overlay; B and C hold the figure alone, drawn
// twice across a depth clear. The back buffer then shows A on an opaque panel, C added on
// a glow panel, and a trail of B panels stepping towards the viewer, added with a
// strength that follows the music. What differs between the scenes (figure, camera
// orbits, overlay picture, trail length and fade law, light direction) is theirs.
#pragma once

#include "draw/draw_patterns.h"

// A beat, which jumps the camera to its next orbit and raises the scene-flip counter that
// hands the screen between scenes 15 and 16: spectrum bin kBeatBin at kBeatLevel or more.
inline constexpr int kBeatBin = 1;
inline constexpr float kBeatLevel = 0.04f;

// The additive fixed-function draw: the mesh is added to the picture double-sided, then
// the ordinary blend is restored but left off.
void AdditiveMeshDraw(IDirect3DDevice9* device, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
                      const D3DXMATRIX& world);

// Target A's first rows: the backdrop under its fixed camera, then a depth clear so the
// backdrop hides nothing drawn later.
void DrawEchoBackdrop(IDirect3DDevice9* device, Camera& camera);

// Target A's tsunami walls, turning against each other at one radian per second.
void DrawTsunamiWalls(IDirect3DDevice9* device, double t);

// A pass into target B or C: the figure, then no fog and a fresh depth buffer, then the
// figure again on top.
template <typename DrawFirst, typename DrawSecond>
void FigurePass(IDirect3DDevice9* device, const RenderTarget& target, Camera& camera, const D3DXMATRIX& view,
                DrawFirst drawFirst, DrawSecond drawSecond) {
  BeginTargetPass(device, target, 0xFF000000, kFovHalfPi, camera);
  SetView(device, camera, view);
  drawFirst();
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ClearDepth(device);
  drawSecond();
  EndTargetPass(target);
}

// The echo trail's strength at step k (0, 0.05, ... while below the trail's limit).
using EchoFade = float (*)(float k);

// The back buffer: target A on the opaque panel, then under one additive blend the glow
// panel of target C and the trail of target-B panels, k stepping by 0.05 in single
// precision while below `kLimit`. Leaves the panel camera in `camera` and on the device.
void ComposeEchoPanels(IDirect3DDevice9* device, Camera& camera, const D3DXVECTOR3& lightDir, float kLimit,
                       EchoFade fade);
