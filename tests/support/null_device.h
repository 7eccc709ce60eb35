// null_device.h — an IDirect3DDevice9 that answers every call and does nothing, to derive
// the unit tests' fake devices from.
//
// Use: class MyDevice final : public NullDevice { override the calls the test needs };
// link the test with the test_support library. Every call that asks the device for
// something (Get*, Create*, caps, back buffer, readback) answers E_NOTIMPL. The calls that
// only send something to it (Set*, LightEnable, the scene calls, Clear, the draws,
// Present, Reset, TestCooperativeLevel) answer what the constructor was given: E_NOTIMPL
// by default, D3D_OK for a fake that stands in for a device that accepts it all.
// AddRef, Release and QueryInterface stay for the derived device to define, since each
// test device decides how it lives. It keeps no state and draws nothing.
#pragma once

#include <d3d9.h>

class NullDevice : public IDirect3DDevice9 {
 public:
  explicit NullDevice(HRESULT sent = E_NOTIMPL) : sent_(sent) {}

  HRESULT TestCooperativeLevel() override { return sent_; }
  HRESULT GetDirect3D(IDirect3D9**) override { return E_NOTIMPL; }
  HRESULT GetDeviceCaps(D3DCAPS9*) override { return E_NOTIMPL; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return E_NOTIMPL; }
  HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return sent_; }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return sent_; }
  HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                                    HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return E_NOTIMPL; }
  HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return sent_; }
  HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return sent_; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT BeginScene() override { return sent_; }
  HRESULT EndScene() override { return sent_; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return sent_; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return sent_; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return E_NOTIMPL; }
  HRESULT SetViewport(const D3DVIEWPORT9*) override { return sent_; }
  HRESULT GetViewport(D3DVIEWPORT9*) override { return E_NOTIMPL; }
  HRESULT SetMaterial(const D3DMATERIAL9*) override { return sent_; }
  HRESULT GetMaterial(D3DMATERIAL9*) override { return E_NOTIMPL; }
  HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return sent_; }
  HRESULT GetLight(DWORD, D3DLIGHT9*) override { return E_NOTIMPL; }
  HRESULT LightEnable(DWORD, BOOL) override { return sent_; }
  HRESULT GetLightEnable(DWORD, BOOL*) override { return E_NOTIMPL; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return sent_; }
  HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return sent_; }
  HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
  HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return sent_; }
  HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return sent_; }
  HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return sent_; }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return sent_; }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return sent_; }
  HRESULT SetFVF(DWORD) override { return sent_; }
  HRESULT GetFVF(DWORD*) override { return E_NOTIMPL; }
  HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return sent_; }
  HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return E_NOTIMPL; }
  HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return sent_; }
  HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }
  HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return E_NOTIMPL; }
  HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return sent_; }
  HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return E_NOTIMPL; }
  HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return sent_; }
  HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return E_NOTIMPL; }
  HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return sent_; }
  HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return E_NOTIMPL; }
  HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return sent_; }

 private:
  HRESULT sent_;
};
