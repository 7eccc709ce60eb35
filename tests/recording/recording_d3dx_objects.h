// recording_d3dx_objects.h — the small D3DX objects as the recording device makes them:
// the font, the sprite and the render-to-surface helper.
//
// The font logs each line it is asked to draw with its sprite, rectangle, flags and
// colour ("font#1.DrawTextW(sprite#1, \"ZARVEL!!!\", -1, {432, 584, 432, 584}, DT_NOCLIP,
// 0xFF000000)") and answers its height; the sprite logs Begin/Draw/End; the render-to-
// surface object's BeginScene opens a device scene (as D3DX's does) and EndScene closes
// it, noting a misuse when they do not pair. None of them draws a pixel.
#pragma once

#include <d3dx9.h>

#include "recorder.h"

class RecordingFont final : public RecordingWithDevice<ID3DXFont> {
 public:
  RecordingFont(Recorder& recorder, std::string name, INT height);

  INT DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override;
  INT DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

 private:
  INT DrawLine(const char* call, LPD3DXSPRITE sprite, const std::string& text, INT count, LPRECT rect, DWORD format,
               D3DCOLOR color);
  INT height_;
};

class RecordingSprite final : public RecordingWithDevice<ID3DXSprite> {
 public:
  RecordingSprite(Recorder& recorder, std::string name) : RecordingWithDevice(recorder, std::move(name)) {}

  HRESULT Begin(DWORD Flags) override;
  HRESULT Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
               const D3DXVECTOR3* pPosition, D3DCOLOR Color) override;
  HRESULT Flush() override;
  HRESULT End() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  bool Begun() const { return begun_; }

 private:
  bool begun_ = false;
};

class RecordingRenderToSurface final : public RecordingWithDevice<ID3DXRenderToSurface> {
 public:
  RecordingRenderToSurface(Recorder& recorder, std::string name, const D3DXRTS_DESC& desc)
      : RecordingWithDevice(recorder, std::move(name)), desc_(desc) {}

  HRESULT GetDesc(D3DXRTS_DESC* pDesc) override;
  HRESULT BeginScene(LPDIRECT3DSURFACE9 pSurface, const D3DVIEWPORT9* pViewport) override;
  HRESULT EndScene(DWORD MipFilter) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  const D3DXRTS_DESC& Desc() const { return desc_; }
  bool InScene() const { return inScene_; }

 private:
  D3DXRTS_DESC desc_;
  bool inScene_ = false;
};
