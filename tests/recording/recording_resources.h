// recording_resources.h — the device's resources as the recording device makes them:
// textures with their level surfaces, plain surfaces, vertex and index buffers, shaders.
//
// Each logs its calls as "name.Call(args)" and holds real memory: LockRect and Lock give
// writable storage that a later Lock, the test (Bytes(), Pixels()) or a level surface see
// again. Nothing is drawn or converted; formats only decide the bytes per pixel.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recorder.h"
#include "value_names.h"

UINT BytesPerPixel(D3DFORMAT format);
UINT VertexSize(DWORD fvf);  // bytes of one vertex of the format (texture coordinates as pairs)

using PixelMemory = std::shared_ptr<std::vector<uint8_t>>;

class RecordingSurface final : public RecordingWithDevice<IDirect3DSurface9> {
 public:
  // A surface over `pixels` (shared with its texture), or over memory of its own when null.
  RecordingSurface(Recorder& recorder, std::string name, const D3DSURFACE_DESC& desc, PixelMemory pixels = nullptr);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  std::vector<uint8_t>& Pixels() { return *pixels_; }

 private:
  D3DSURFACE_DESC desc_;
  PixelMemory pixels_;
};

class RecordingTexture final : public RecordingWithDevice<IDirect3DTexture9> {
 public:
  // Levels 0 makes the whole chain down to 1 x 1.
  RecordingTexture(Recorder& recorder, std::string name, UINT width, UINT height, UINT levels, DWORD usage,
                   D3DFORMAT format, D3DPOOL pool);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;

  UINT Levels() const { return static_cast<UINT>(levels_.size()); }
  D3DSURFACE_DESC LevelDesc(UINT level) const;
  std::vector<uint8_t>& Pixels(UINT level = 0) { return *levels_[level]; }

 private:
  UINT width_, height_;
  DWORD usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  std::vector<PixelMemory> levels_;
  std::vector<RecordingSurface*> surfaces_;  // made on first GetSurfaceLevel, kept by the recorder
};

// A vertex or index buffer: its description and its bytes, which Lock hands out.
template <typename Interface, typename DescType>
class RecordingBuffer final : public RecordingWithDevice<Interface> {
 public:
  RecordingBuffer(Recorder& recorder, std::string name, const DescType& desc)
      : RecordingWithDevice<Interface>(recorder, std::move(name)), desc_(desc), bytes_(desc.Size) {}

  D3DRESOURCETYPE GetType() override { return desc_.Type; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    this->Log(Call("Lock", {std::to_string(OffsetToLock), std::to_string(SizeToLock), LockFlags(Flags)}));
    if (!ppbData || OffsetToLock > bytes_.size() || (SizeToLock && OffsetToLock + SizeToLock > bytes_.size()))
      return D3DERR_INVALIDCALL;
    *ppbData = bytes_.data() + OffsetToLock;
    locked_ = true;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    this->Log("Unlock()");
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
  }
  HRESULT GetDesc(DescType* pDesc) override {
    this->Log("GetDesc()");
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
  }

  const DescType& Desc() const { return desc_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  bool Locked() const { return locked_; }

 private:
  DescType desc_;
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

using RecordingVertexBuffer = RecordingBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using RecordingIndexBuffer = RecordingBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// A vertex or pixel shader: keeps the GLSL text it was made from.
template <typename Interface>
class RecordingShader final : public RecordingWithDevice<Interface> {
 public:
  RecordingShader(Recorder& recorder, std::string name, std::string source)
      : RecordingWithDevice<Interface>(recorder, std::move(name)), source_(std::move(source)) {}
  const std::string& Source() const { return source_; }

 private:
  std::string source_;
};

using RecordingVertexShader = RecordingShader<IDirect3DVertexShader9>;
using RecordingPixelShader = RecordingShader<IDirect3DPixelShader9>;
