#include "frame/overlay.h"

void OverlayPass(IDirect3DDevice9*, double, float) {}
