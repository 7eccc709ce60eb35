#include "scenes/scenes.h"

void Scene13(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
