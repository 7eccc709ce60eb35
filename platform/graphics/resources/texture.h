// texture.h — IDirect3DTexture9 on a GL 2D texture.
//
// Use: the device's CreateTexture makes one, of a format texel_formats.h keeps (X8 reads
// alpha 1: its uploads store 255, its render targets keep no alpha); render targets are
// A8R8G8B8 or X8R8G8B8. A level locks with Direct3D's rows and pitch (texture_layout.h: a
// DXT level in rows of 4 x 4 blocks, its lock rects on block edges) and is uploaded widened
// to 8-bit RGBA (DXT decoded on the CPU), the float formats as their own halves and
// floats. Rows are stored top row first, so v = 0 is the top.
// Levels of managed, system-memory and dynamic textures lock into a copy in memory and are
// uploaded on unlock. A managed 32-bit level's copy is freed after its upload (GL keeps the level
// and survives Reset) and read back from GL at its next lock, so loaded pictures are not
// held twice. Render-target textures cannot be locked and expose their level 0 as a
// surface the device can draw into.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "device/device_child.h"
#include "gl/gl_api.h"
#include "surface.h"

class GlTexture final : public DeviceChild<IDirect3DTexture9> {
 public:
  // Null (and the reason as HRESULT in *result) when the arguments are not ones we serve.
  static GlTexture* Create(GlDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool, HRESULT* result);
  ~GlTexture() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return DWORD(levels_.size()); }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;

  GLuint Name() const { return name_; }
  bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
  // What the draw profile calls it: its file name or its role, else its size.
  std::string Label() const;
  void SetLabel(std::string label) { label_ = std::move(label); }
  // The GL internal format of the levels (a multisampled target draws in the same).
  GLenum StorageFormat() const { return storageFormat_; }
  // Before the texture is sampled: a multisampled target's drawing reaches its level 0.
  void ResolveSamples() {
    if (!levels_.empty() && levels_[0].surface) levels_[0].surface->Resolve();
  }

 private:
  struct Level {
    UINT width = 0, height = 0;
    // The level's bytes while it is locked (and after, unless managed). calloc's zeroes
    // come from fresh pages, so a first lock of a large level writes no bytes.
    std::unique_ptr<uint8_t[], decltype(&std::free)> memory{nullptr, &std::free};
    bool uploaded = false;  // GL holds the level's pixels
    bool locked = false;
    bool readOnly = false;
    RECT rect{};
    std::unique_ptr<GlSurface> surface;
  };

  GlTexture(GlDevice& device, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  bool FillMemory(UINT level);
  void Upload(UINT level);

  DWORD usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  GLuint name_ = 0;
  GLenum storageFormat_ = GL_RGBA8;
  std::vector<Level> levels_;
  std::string label_;
};

// Bytes per pixel of the colour formats we store; 0 for any other.
UINT ColorFormatBytes(D3DFORMAT format);
