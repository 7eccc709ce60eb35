#include <platform/object_factory.h>

IObjectFactory* FindObjectFactory(IDirect3DDevice9* device) {
  if (!device) return nullptr;
  void* factory = nullptr;
  if (FAILED(device->QueryInterface(IID_IObjectFactory, &factory)) || !factory) return nullptr;
  // The factory is part of the device; keep the device's count as it was.
  static_cast<IObjectFactory*>(factory)->Release();
  return static_cast<IObjectFactory*>(factory);
}
