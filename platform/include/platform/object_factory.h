// object_factory.h — lets a device supply its own D3DX objects.
//
// The D3DX creation functions first ask the device (QueryInterface with
// IID_IObjectFactory) whether it makes these objects itself; a device that answers gets
// each call passed to it unchanged, one that does not gets D3DX's own objects, built on
// the public device interface. The tests' recording device answers, so a test sees
// "D3DXCreateTextureFromFileExW(Textures\hrk.png, ...)" in its log and gets recording
// objects back; the OpenGL device does not answer.
#pragma once

#include <d3dx9.h>

// {5b2e8d1c-4f0a-4c3e-9a61-7d2f0c1b9e01}
inline constexpr GUID IID_IObjectFactory = {
    0x5b2e8d1c, 0x4f0a, 0x4c3e, {0x9a, 0x61, 0x7d, 0x2f, 0x0c, 0x1b, 0x9e, 0x01}};

struct IObjectFactory : public IUnknown {
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                LPDIRECT3DTEXTURE9* ppTexture) = 0;
  virtual HRESULT CreateTextureFromFileEx(LPCWSTR pSrcFile, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                          D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                          D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                          LPDIRECT3DTEXTURE9* ppTexture) = 0;
  virtual HRESULT CreateRenderToSurface(UINT Width, UINT Height, D3DFORMAT Format, BOOL DepthStencil,
                                        D3DFORMAT DepthStencilFormat, LPD3DXRENDERTOSURFACE* ppRenderToSurface) = 0;
  virtual HRESULT LoadMeshFromX(LPCWSTR pFilename, DWORD Options, LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
                                LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh) = 0;
  virtual HRESULT ComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency) = 0;
  virtual HRESULT CreateEffectFromFile(LPCWSTR pSrcFile, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags,
                                       LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                       LPD3DXBUFFER* ppCompilationErrors) = 0;
  virtual HRESULT CreateSprite(LPD3DXSPRITE* ppSprite) = 0;
  virtual HRESULT CreateFont(INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic, DWORD CharSet,
                             DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCWSTR pFaceName,
                             LPD3DXFONT* ppFont) = 0;
};

// The device's factory, or null when D3DX should build the object itself. The returned
// pointer is not reference counted beyond the device's own lifetime.
IObjectFactory* FindObjectFactory(IDirect3DDevice9* device);
