// effect_passes.h — the Begin / BeginPass / CommitChanges / EndPass / End sequence every
// effect of this platform keeps the same way, whatever format it was read from, and the
// device state Begin saves for End.
//
// Use: derive an effect from PassSequence and give it the hooks: how many passes the
// current technique has, what a pass sets on the device, how the parameters are sent,
// what Begin saves and End restores, and the pass's label in the device's draw profile.
// The sequence refuses calls out of order with D3DERR_INVALIDCALL; parameters reach the
// device at BeginPass and CommitChanges only, as in Direct3D 9. It holds a reference on
// the device for the effect's life.
#pragma once

#include <d3dx9.h>
#include <platform/com_object.h>
#include <platform/device_control.h>

#include <utility>
#include <vector>

namespace effect {

template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// What Begin found on the device, for End to put back.
struct SavedDeviceState {
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
  std::vector<std::pair<std::pair<DWORD, D3DSAMPLERSTATETYPE>, DWORD>> samplerStates;
  std::vector<std::pair<std::pair<DWORD, D3DTEXTURESTAGESTATETYPE>, DWORD>> stageStates;
  bool shadersSaved = false;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> textures;

  void Forget() {
    renderStates.clear();
    samplerStates.clear();
    stageStates.clear();
    shadersSaved = false;
    ReleaseAndClear(vertexShader);
    ReleaseAndClear(pixelShader);
    for (auto& [stage, texture] : textures) ReleaseAndClear(texture);
    textures.clear();
  }

  void Restore(IDirect3DDevice9* device) {
    for (const auto& [state, value] : renderStates) device->SetRenderState(state, value);
    for (const auto& [key, value] : samplerStates) device->SetSamplerState(key.first, key.second, value);
    for (const auto& [key, value] : stageStates) device->SetTextureStageState(key.first, key.second, value);
    if (shadersSaved) {
      device->SetVertexShader(vertexShader);
      device->SetPixelShader(pixelShader);
    }
    for (const auto& [stage, texture] : textures) device->SetTexture(stage, texture);
    Forget();
  }
};

class PassSequence : public ComObject<ID3DXEffect> {
 public:
  HRESULT Begin(UINT* pPasses, DWORD Flags) override {
    if (begun_) return D3DERR_INVALIDCALL;
    if (pPasses) *pPasses = PassCount();
    if (!(Flags & D3DXFX_DONOTSAVESTATE)) SaveState(Flags);
    begun_ = true;
    return D3D_OK;
  }

  HRESULT BeginPass(UINT Pass) override {
    if (!begun_ || activePass_ >= 0 || Pass >= PassCount()) return D3DERR_INVALIDCALL;
    activePass_ = int(Pass);
    SetPass(Pass);
    SetDeviceDrawLabel(device_, PassLabel(Pass));
    SendParameters();
    return D3D_OK;
  }

  HRESULT CommitChanges() override {
    if (activePass_ < 0) return D3DERR_INVALIDCALL;
    SendParameters();
    return D3D_OK;
  }

  HRESULT EndPass() override {
    if (activePass_ < 0) return D3DERR_INVALIDCALL;
    activePass_ = -1;
    SetDeviceDrawLabel(device_, nullptr);
    return D3D_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    activePass_ = -1;
    begun_ = false;
    RestoreState();
    return D3D_OK;
  }

  HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
  }

  // Programs and values live outside the device's resettable memory.
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }

 protected:
  explicit PassSequence(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
  ~PassSequence() override { device_->Release(); }

  virtual UINT PassCount() const = 0;
  virtual void SaveState(DWORD flags) = 0;  // Begin's flags, without D3DXFX_DONOTSAVESTATE
  virtual void RestoreState() = 0;
  virtual void SetPass(UINT pass) = 0;  // shaders and states
  virtual void SendParameters() = 0;
  virtual const char* PassLabel(UINT pass) const = 0;

  bool Begun() const { return begun_; }
  int ActivePass() const { return activePass_; }

  IDirect3DDevice9* const device_;

 private:
  bool begun_ = false;
  int activePass_ = -1;
};

}  // namespace effect
