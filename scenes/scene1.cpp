#include "scenes/scenes.h"

void Scene1(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
