#include "scenes/scenes.h"

void Scene14(IDirect3DDevice9* device, double, float) {
  device->BeginScene();
}
