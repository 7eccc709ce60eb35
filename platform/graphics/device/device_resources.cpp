// The device's Create* calls, its render-target and depth bindings, and readback.
#include <platform/report.h>

#include <cstring>

#include "device.h"
#include "resources/surface.h"
#include "resources/texture.h"
#include "resources/vertex_buffer.h"

namespace {

// Hands a new object to the program. It starts with one reference, which becomes the program's, so
// no AddRef is needed. A null object gives D3DERR_INVALIDCALL and leaves null in *out.
template <typename T, typename I>
HRESULT HandOutNew(T* object, I** out) {
  *out = object;
  return object ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace

HRESULT GlDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE*) {
  if (!ppTexture) return D3DERR_INVALIDCALL;
  // Preset to failure and passed on to Create, which can replace it with a result of its own.
  HRESULT result = D3DERR_INVALIDCALL;
  *ppTexture = GlTexture::Create(*this, Width, Height, Levels, Usage, Format, Pool, &result);
  return result;
}

// The out pointer is cleared before the length is checked, so a refused call leaves null there and
// not an old pointer.
HRESULT GlDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*) {
  if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
  *ppVertexBuffer = nullptr;
  if (Length == 0) return D3DERR_INVALIDCALL;
  return HandOutNew(new GlVertexBuffer(*this, Length, Usage, FVF, Pool), ppVertexBuffer);
}

HRESULT GlDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*) {
  if (!ppIndexBuffer) return D3DERR_INVALIDCALL;
  *ppIndexBuffer = nullptr;
  // The format fixes the index size, 2 or 4 bytes, that DrawIndexedPrimitive reckons with, so
  // nothing but the two index formats is let in.
  if (Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  return HandOutNew(new GlIndexBuffer(*this, Length, Usage, Format, Pool), ppIndexBuffer);
}

// The multisample arguments are ignored in favour of the device's own samples_: a GL framebuffer
// is complete only if its attachments agree in their number of samples.
HRESULT GlDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                            IDirect3DSurface9** ppSurface, HANDLE*) {
  if (!ppSurface) return D3DERR_INVALIDCALL;
  return HandOutNew(GlSurface::CreateBuffer(*this, GlSurface::Kind::kDepthStencil, Width, Height, Format, samples_),
                    ppSurface);
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE*) {
  if (!ppSurface) return D3DERR_INVALIDCALL;
  return HandOutNew(GlSurface::CreateSystemMemory(*this, Width, Height, Format, Pool), ppSurface);
}

// Copies a render target's picture into a system-memory surface and waits for the GL to finish it,
// unlike the back buffer's two-step readback. Both surfaces must be of the same size, as nothing
// is scaled.
HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  GlSurface* source = Find<GlSurface>(pRenderTarget, ChildKind::kSurface);
  GlSurface* target = Find<GlSurface>(pDestSurface, ChildKind::kSurface);
  if (!source || !target || !source->IsRenderTarget() || target->GetKind() != GlSurface::Kind::kSystemMemory ||
      source->Width() != target->Width() || source->Height() != target->Height())
    return D3DERR_INVALIDCALL;
  UINT width = source->Width(), height = source->Height();
  // scratch_ is a member so that repeated readbacks can reuse its memory.
  std::vector<uint8_t>& rgba = scratch_;
  rgba.resize(size_t(width) * height * 4);
  cache_.BindReadFramebuffer(source->ResolvedFramebuffer());
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Our framebuffers keep the top row first, as Direct3D's memory does.
  bool opaque = source->Format() == D3DFMT_X8R8G8B8 || target->Format() == D3DFMT_X8R8G8B8;
  // Pixels are read as R, G, B, A and turned into Direct3D's B, G, R, A here. If either format has
  // no alpha, the fourth byte is set to 0xff.
  CopyRgbaAsBgra(rgba.data(), target->Memory(), size_t(width) * height, opaque);
  framebufferDirty_ = true;
  return D3D_OK;
}

// Index 0 is the one target supported. Rebind holds the new surface before it drops the old one,
// so the program may release a surface that is still bound.
HRESULT GlDevice::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
  if (RenderTargetIndex != 0) return D3DERR_INVALIDCALL;
  GlSurface* surface = Find<GlSurface>(pRenderTarget, ChildKind::kSurface);
  if (!surface || !surface->IsRenderTarget()) return D3DERR_INVALIDCALL;
  Rebind(renderTarget_, surface);
  // Direct3D sets the viewport to the whole of the new target.
  state_.viewport = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
  // The viewport was written straight into state_, so the uniforms derived from it must be brought
  // up to date here.
  uniforms_.UpdateViewport(state_);
  framebufferDirty_ = viewportDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
  if (!ppRenderTarget) return D3DERR_INVALIDCALL;
  *ppRenderTarget = nullptr;
  // An index other than 0 is an invalid call, while index 0 with nothing bound is reported as not
  // found.
  if (RenderTargetIndex != 0 || !renderTarget_) return RenderTargetIndex != 0 ? D3DERR_INVALIDCALL : D3DERR_NOTFOUND;
  // The reference belongs to the caller, who must release it; the device keeps its separate hold.
  renderTarget_->AddRef();
  *ppRenderTarget = renderTarget_;
  return D3D_OK;
}

// Null is a valid argument and leaves the device without a depth surface. A pointer that isn't a
// depth surface of this device is refused, and the old binding stays.
HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
  GlSurface* surface = Find<GlSurface>(pNewZStencil, ChildKind::kSurface);
  if (pNewZStencil && (!surface || surface->GetKind() != GlSurface::Kind::kDepthStencil)) return D3DERR_INVALIDCALL;
  Rebind(depthStencil_, surface);
  // The surface is attached later, by ApplyFramebuffer at the next draw or clear.
  framebufferDirty_ = true;
  return D3D_OK;
}

// Without a depth surface the caller gets null along with D3DERR_NOTFOUND; otherwise the surface
// comes with a reference to release.
HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
  if (!ppZStencilSurface) return D3DERR_INVALIDCALL;
  *ppZStencilSurface = depthStencil_;
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  return D3D_OK;
}
