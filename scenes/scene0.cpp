#include "scenes/scenes.h"

void Scene0(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
