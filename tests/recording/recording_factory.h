// recording_factory.h — the D3DX creation functions as the recording device answers them.
//
// The recording device hands this factory to D3DX (platform/object_factory.h), so every
// D3DXCreate... and D3DXLoadMeshFromXW call is logged with its arguments and the new
// object's name ("D3DXLoadMeshFromXW(Data\sphere.X, D3DXMESH_MANAGED, NULL, NULL, NULL,
// NULL) -> sphere.X") and returns a recording object. Objects made from a file are named
// after the file ("sphere.X", "hrk.png", "Test.fx"); others by kind ("texture#1").
//
// A test decides what the "files" hold: Fail(path or function name, hr) makes that load
// or call fail (a failed file load reports one line, as D3DX does), MeshFvf(path, fvf)
// gives a mesh file's vertex format, ImageSize the size of every image. No file is read.
#pragma once

#include <platform/object_factory.h>

#include <map>
#include <string>

#include "recorder.h"

class RecordingFactory final : public IObjectFactory {
 public:
  explicit RecordingFactory(Recorder& recorder) : recorder_(recorder) {}

  // What the content holds.
  void Fail(const std::string& pathOrFunction, HRESULT result = D3DERR_NOTAVAILABLE) {
    failures_[pathOrFunction] = result;
  }
  void Succeed(const std::string& pathOrFunction) { failures_.erase(pathOrFunction); }
  void MeshFvf(const std::string& path, DWORD fvf) { meshFvf_[path] = fvf; }
  void ImageSize(UINT width, UINT height) { imageWidth_ = width, imageHeight_ = height; }

  HRESULT QueryInterface(REFIID, void** ppvObject) override;
  ULONG AddRef() override { return 1; }  // part of the device
  ULONG Release() override { return 1; }

  HRESULT CreateTexture(UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        LPDIRECT3DTEXTURE9* ppTexture) override;
  HRESULT CreateTextureFromFileEx(LPCWSTR pSrcFile, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                  D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                  D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                  LPDIRECT3DTEXTURE9* ppTexture) override;
  HRESULT CreateRenderToSurface(UINT Width, UINT Height, D3DFORMAT Format, BOOL DepthStencil,
                                D3DFORMAT DepthStencilFormat, LPD3DXRENDERTOSURFACE* ppRenderToSurface) override;
  HRESULT LoadMeshFromX(LPCWSTR pFilename, DWORD Options, LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
                        LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh) override;
  HRESULT ComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency) override;
  HRESULT CreateEffectFromFile(LPCWSTR pSrcFile, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags,
                               LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                               LPD3DXBUFFER* ppCompilationErrors) override;
  HRESULT CreateSprite(LPD3DXSPRITE* ppSprite) override;
  HRESULT CreateFont(INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic, DWORD CharSet,
                     DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCWSTR pFaceName,
                     LPD3DXFONT* ppFont) override;

 private:
  // The failure set for this function or file (reporting a file's), S_OK otherwise.
  HRESULT Outcome(const std::string& function, const std::string& path = {});
  template <typename Interface, typename MakeObject>
  HRESULT Create(const std::string& call, const std::string& function, const std::string& path, Interface** out,
                 MakeObject make);

  Recorder& recorder_;
  std::map<std::string, HRESULT> failures_;
  std::map<std::string, DWORD> meshFvf_;
  UINT imageWidth_ = 256, imageHeight_ = 256;
};
