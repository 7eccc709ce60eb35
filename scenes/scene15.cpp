#include "scenes/scenes.h"

void Scene15(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
