// overlay.h — the overlays laid over every scene: caption, pulsing badge, closing roll.
//
// OverlayPass draws into the device scene the scene left open, after the scene and
// before the dispatch's EndScene. It neither begins nor ends the device scene.
#pragma once

#include <d3d9.h>

void OverlayPass(IDirect3DDevice9* device, double t, float dt);
