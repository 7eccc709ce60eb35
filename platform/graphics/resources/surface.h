// surface.h — IDirect3DSurface9: a texture level, the back buffer, a depth buffer or
// a system-memory picture.
//
// Use: the device and textures make surfaces; the device draws into any render-target
// surface through its framebuffer (Framebuffer(), with the depth buffer attached by
// AttachDepth) and reads one back into a system-memory surface (GetRenderTargetData),
// which LockRect exposes as 0xAARRGGBB rows, top row first. A texture's level surface
// shares its texture's reference count, as in Direct3D. Render targets and depth
// buffers cannot be locked.
// A colour buffer (the back buffer, the kept frame) keeps its single-sample picture in a
// texture of its own, PictureTexture(), so that Present can draw it into any window.
// When the device forces multisampling (device_control.h), colour and depth buffers
// keep that many samples a pixel: a colour surface is drawn multisampled and resolved
// into its single-sample picture (its texture's level, or the colour buffer's picture)
// when that picture is next read: ResolvedFramebuffer(), PictureTexture().
// A framebuffer the driver finds incomplete is reported once, in one line, and
// FramebufferComplete() says so, for the device to fail the draws into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_child.h"
#include "gl/gl_api.h"

class GlTexture;

class GlSurface final : public DeviceChild<IDirect3DSurface9> {
 public:
  enum class Kind { kTextureLevel, kColorBuffer, kDepthStencil, kSystemMemory };

  static GlSurface* CreateTextureLevel(GlDevice& device, GlTexture& texture, UINT level, const D3DSURFACE_DESC& desc);
  // A colour buffer or a depth-stencil buffer of `samples` samples a pixel (0: one).
  static GlSurface* CreateBuffer(GlDevice& device, Kind kind, UINT width, UINT height, D3DFORMAT format,
                                 GLsizei samples);
  static GlSurface* CreateSystemMemory(GlDevice& device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
  ~GlSurface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  void Hold() override;
  void Drop() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  Kind GetKind() const { return kind_; }
  UINT Width() const { return desc_.Width; }
  UINT Height() const { return desc_.Height; }
  D3DFORMAT Format() const { return desc_.Format; }
  bool IsRenderTarget() const;
  // What the draw profile calls it: its texture's label, or "back buffer".
  std::string Label() const;
  // The framebuffer that draws into this colour surface (made at the first call).
  GLuint Framebuffer();
  // Notes that a draw or clear went into the framebuffer since the last resolve.
  void MarkDrawn() { unresolved_ = samples_ > 0; }
  // Brings the single-sample picture up to date with what was drawn (binds framebuffers).
  void Resolve();
  // The framebuffer to read the surface's picture from: resolved first when multisampled.
  GLuint ResolvedFramebuffer();
  // A colour buffer's single-sample picture as a texture: resolved first when multisampled.
  GLuint PictureTexture();
  // Whether the driver accepts Framebuffer() with its attachments (binds it).
  bool FramebufferComplete();
  // Attaches `depth` (a depth-stencil surface or null) unless it is attached already.
  void AttachDepth(GlSurface* depth);
  GLuint Renderbuffer() const { return renderbuffer_; }
  bool HasStencil() const { return desc_.Format == D3DFMT_D24S8; }
  uint64_t Serial() const { return serial_; }
  uint8_t* Memory() { return memory_.data(); }
  INT Pitch() const { return INT(desc_.Width * 4); }

 private:
  GlSurface(GlDevice& device, Kind kind, const D3DSURFACE_DESC& desc);
  // The single-sample framebuffer a multisampled surface resolves into (made at the first call).
  GLuint ResolveTarget();
  // Attaches `renderbuffer`, or with 0 the single-sample picture (the texture level or the
  // colour buffer's texture), as the bound draw framebuffer's colour.
  void AttachColour(GLuint renderbuffer);
  // Checks the bound draw framebuffer; when it is incomplete, reports `which` is and what
  // follows.
  bool BoundFramebufferComplete(const char* which, const char* consequence);

  Kind kind_;
  D3DSURFACE_DESC desc_;
  GlTexture* container_ = nullptr;
  UINT level_ = 0;
  GLuint renderbuffer_ = 0;    // the depth storage, or a colour surface's samples
  GLuint pictureTexture_ = 0;  // a colour buffer's single-sample picture
  GLuint framebuffer_ = 0;
  GLsizei samples_ = 0;  // 0: single-sample
  GLuint resolveFramebuffer_ = 0;
  bool unresolved_ = false;
  std::optional<bool> complete_;  // Framebuffer()'s status, until its attachments change
  bool resolveComplete_ = true;
  uint64_t attachedDepth_ = 0;
  uint64_t serial_;
  std::vector<uint8_t> memory_;
  bool locked_ = false;
};
