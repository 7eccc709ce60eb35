// device_child.h — reference counting of the objects a GL device creates.
//
// Use: class GlTexture final : public DeviceChild<IDirect3DTexture9> { ... }. An object
// has the program's references (AddRef/Release) and the device's own holds (Hold/Drop,
// taken while it is bound: set as a texture, stream, target...); it is deleted when both
// reach zero, so releasing a bound object is safe, as in Direct3D. Each object is known
// to its device while it lives, so a pointer handed to the device can be checked before
// use. It deliberately answers no interface in QueryInterface.
#pragma once

#include <d3d9.h>

#include <type_traits>

class GlDevice;

enum class ChildKind { kTexture, kSurface, kVertexBuffer, kIndexBuffer, kVertexShader, kPixelShader };

// Registers with and unregisters from the device; defined in device.cpp.
void RegisterDeviceChild(GlDevice& device, const void* child, ChildKind kind);
void UnregisterDeviceChild(GlDevice& device, const void* child);
HRESULT GetChildDevice(GlDevice& device, IDirect3DDevice9** ppDevice);

template <typename Interface>
class DeviceChild : public Interface {
 public:
  DeviceChild(GlDevice& device, ChildKind kind) : device_(device) { RegisterDeviceChild(device, this, kind); }
  ~DeviceChild() override { UnregisterDeviceChild(device_, this); }

  HRESULT QueryInterface(REFIID, void** ppvObject) override {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    if (references_ == 0) return 0;
    ULONG left = --references_;
    if (left == 0 && holds_ == 0) delete this;
    return left;
  }
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return GetChildDevice(device_, ppDevice); }

  virtual void Hold() { ++holds_; }
  virtual void Drop() {
    if (holds_ > 0 && --holds_ == 0 && references_ == 0) delete this;
  }

 protected:
  GlDevice& device_;

 private:
  ULONG references_ = 1;
  ULONG holds_ = 0;
};

// Swaps the device's hold from `bound` to `next` (either may be null).
template <typename T>
void Rebind(T*& bound, std::type_identity_t<T>* next) {
  if (bound == next) return;
  if (next) next->Hold();
  T* previous = bound;
  bound = next;
  if (previous) previous->Drop();
}
