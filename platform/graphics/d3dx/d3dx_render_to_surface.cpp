// ID3DXRenderToSurface on the public device interface: BeginScene sends every draw and
// Clear into the given surface, with the object's own depth buffer and a viewport of the
// whole surface (unless one is given), and EndScene brings back the target, depth buffer
// and viewport that were set before. It does not make mip levels in EndScene.
#include <d3dx9.h>
#include <platform/com_object.h>
#include <platform/object_factory.h>

namespace {

template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

class RenderToSurface final : public ComObject<ID3DXRenderToSurface> {
 public:
  RenderToSurface(IDirect3DDevice9* device, const D3DXRTS_DESC& desc) : device_(device), desc_(desc) {
    device_->AddRef();
  }
  // RestoreTarget still calls the device, so the reference taken in the constructor is given up
  // last.
  ~RenderToSurface() override {
    RestoreTarget();
    ReleaseAndClear(depth_);
    device_->Release();
  }

  HRESULT CreateDepth() {
    // Returns at once when no depth buffer was asked for or one already exists, so OnResetDevice
    // can call this without leaking a surface. The buffer is made without multisampling and with
    // discard set, so its contents do not carry over from one scene to the next.
    if (!desc_.DepthStencil || depth_) return D3D_OK;
    return device_->CreateDepthStencilSurface(desc_.Width, desc_.Height, desc_.DepthStencilFormat, D3DMULTISAMPLE_NONE,
                                              0, TRUE, &depth_, nullptr);
  }

  HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
  }

  HRESULT GetDesc(D3DXRTS_DESC* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
  }

  HRESULT BeginScene(LPDIRECT3DSURFACE9 pSurface, const D3DVIEWPORT9* pViewport) override {
    if (!pSurface || active_) return D3DERR_INVALIDCALL;
    // The current state has to be read before SetRenderTarget, which also resets the viewport to
    // the whole of the new target. GetRenderTarget and GetDepthStencilSurface each add a
    // reference, held until RestoreTarget. With no depth buffer bound, savedDepth_ stays null.
    device_->GetRenderTarget(0, &savedTarget_);
    device_->GetDepthStencilSurface(&savedDepth_);
    device_->GetViewport(&savedViewport_);
    HRESULT result = device_->SetRenderTarget(0, pSurface);
    if (SUCCEEDED(result)) result = device_->SetDepthStencilSurface(depth_);
    if (SUCCEEDED(result) && pViewport) result = device_->SetViewport(pViewport);
    if (SUCCEEDED(result)) result = device_->BeginScene();
    // Set even after a failure, because RestoreTarget returns early unless active_ is true; the
    // call below then undoes the steps that succeeded and clears it again, so a failed BeginScene
    // needs no EndScene.
    active_ = true;
    if (FAILED(result)) RestoreTarget();
    return result;
  }

  HRESULT EndScene(DWORD) override {
    if (!active_) return D3DERR_INVALIDCALL;
    HRESULT result = device_->EndScene();
    RestoreTarget();
    return result;
  }

  HRESULT OnLostDevice() override {
    RestoreTarget();
    // The depth buffer lives in the default pool, and Direct3D 9 refuses Reset while such a
    // resource exists; OnResetDevice makes it again.
    ReleaseAndClear(depth_);
    return D3D_OK;
  }

  HRESULT OnResetDevice() override { return CreateDepth(); }

 private:
  void RestoreTarget() {
    if (!active_) return;
    active_ = false;
    // The target goes back before the viewport, since SetRenderTarget would overwrite it. A null
    // savedDepth_ is passed on too, which unbinds the object's own buffer.
    if (savedTarget_) device_->SetRenderTarget(0, savedTarget_);
    device_->SetDepthStencilSurface(savedDepth_);
    device_->SetViewport(&savedViewport_);
    ReleaseAndClear(savedTarget_);
    ReleaseAndClear(savedDepth_);
  }

  IDirect3DDevice9* device_;
  D3DXRTS_DESC desc_;
  IDirect3DSurface9* depth_ = nullptr;
  IDirect3DSurface9* savedTarget_ = nullptr;
  IDirect3DSurface9* savedDepth_ = nullptr;
  D3DVIEWPORT9 savedViewport_{};
  bool active_ = false;
};

}  // namespace

HRESULT WINAPI D3DXCreateRenderToSurface(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, D3DFORMAT Format,
                                         BOOL DepthStencil, D3DFORMAT DepthStencilFormat,
                                         LPD3DXRENDERTOSURFACE* ppRenderToSurface) {
  // A device with a factory hands the whole request to it, before the argument checks below apply.
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateRenderToSurface(Width, Height, Format, DepthStencil, DepthStencilFormat, ppRenderToSurface);
  if (!pDevice || !ppRenderToSurface || Width == 0 || Height == 0) return D3DERR_INVALIDCALL;
  *ppRenderToSurface = nullptr;
  auto* renderToSurface = new RenderToSurface(pDevice, {Width, Height, Format, DepthStencil, DepthStencilFormat});
  HRESULT result = renderToSurface->CreateDepth();
  if (FAILED(result)) {
    renderToSurface->Release();
    return result;
  }
  *ppRenderToSurface = renderToSurface;
  return D3D_OK;
}
