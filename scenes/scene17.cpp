#include "scenes/scenes.h"

void Scene17(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
