#include "scenes/scenes.h"

void Scene16(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
