#include "scenes/scenes.h"

void Scene18(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
