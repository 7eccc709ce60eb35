/*
 * Implements surfaces of three sorts: levels of a texture, colour or depth buffers, and plain
 * system memory. A texture level forwards reference counting and locking to its texture, while the
 * others handle their own. GL framebuffers are made at first use. A multisampled colour surface
 * draws into a renderbuffer, and Resolve copies that into a single-sample texture through a second
 * framebuffer when the picture is needed. Completeness results are remembered, and a change of
 * depth attachment discards the one for the drawing framebuffer.
 */
#include "surface.h"

#include <platform/report.h>

#include "device/device.h"
#include "gl/gl_objects.h"
#include "texture.h"

namespace {

GLuint MakeRenderbuffer(GLenum internalFormat, GLsizei samples, UINT width, UINT height) {
  GLuint renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  GlObjectsMade(GlObject::kRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  // With 0 samples this allocates ordinary single-sample storage.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, GLsizei(width), GLsizei(height));
  return renderbuffer;
}

// A colour buffer's single-sample picture, kept in a texture so that it can be drawn
// (PictureQuad) where it may not be blitted.
GLuint MakePictureTexture(GlStateCache& cache, GLenum internalFormat, UINT width, UINT height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GlObjectsMade(GlObject::kTexture);
  // Bound through the cache, so that its record of unit 0 stays true.
  cache.BindTexture(0, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), GLsizei(width), GLsizei(height), 0,
               internalFormat == GL_RGB8 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists. With GL's default level range and mipmapping filter the texture would be
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

GLuint MakeFramebuffer(GlStateCache& cache) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  GlObjectsMade(GlObject::kFramebuffer);
  // Leaves the new framebuffer bound for drawing, which AttachColour relies on.
  cache.BindDrawFramebuffer(framebuffer);
  return framebuffer;
}

const char* StatusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
      return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_UNSUPPORTED:
      return "GL_FRAMEBUFFER_UNSUPPORTED";
    default:
      return "an incomplete status";
  }
}

}  // namespace

GlSurface::GlSurface(GlDevice& device, Kind kind, const D3DSURFACE_DESC& desc)
    : DeviceChild(device, ChildKind::kSurface), kind_(kind), desc_(desc), serial_(device.NextSerial()) {}

GlSurface* GlSurface::CreateTextureLevel(GlDevice& device, GlTexture& texture, UINT level,
                                         const D3DSURFACE_DESC& desc) {
  auto* surface = new GlSurface(device, Kind::kTextureLevel, desc);
  surface->container_ = &texture;
  surface->level_ = level;
  // IsRenderTarget reads container_ and level_, so both must be set before this test.
  if (surface->IsRenderTarget()) surface->samples_ = device.Samples();
  return surface;
}

GlSurface* GlSurface::CreateBuffer(GlDevice& device, Kind kind, UINT width, UINT height, D3DFORMAT format,
                                   GLsizei samples) {
  GLenum internalFormat;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      internalFormat = GL_RGBA8;
      break;
    case D3DFMT_X8R8G8B8:
      internalFormat = GL_RGB8;
      break;
    case D3DFMT_D16:
      internalFormat = GL_DEPTH_COMPONENT16;
      break;
    case D3DFMT_D24X8:
    // D32 is stored with 24 bits of depth, like D24X8.
    case D3DFMT_D32:
      internalFormat = GL_DEPTH_COMPONENT24;
      break;
    case D3DFMT_D24S8:
      internalFormat = GL_DEPTH24_STENCIL8;
      break;
    default:
      return nullptr;
  }
  bool depth = kind == Kind::kDepthStencil;
  // Rejects a depth format for a colour buffer and a colour format for a depth buffer.
  if (depth != (internalFormat != GL_RGBA8 && internalFormat != GL_RGB8)) return nullptr;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width == 0 || height == 0 || width > UINT(maxSize) || height > UINT(maxSize)) return nullptr;
  D3DSURFACE_DESC desc = {format,
                          D3DRTYPE_SURFACE,
                          depth ? DWORD(D3DUSAGE_DEPTHSTENCIL) : DWORD(D3DUSAGE_RENDERTARGET),
                          D3DPOOL_DEFAULT,
                          D3DMULTISAMPLE_NONE,
                          0,
                          width,
                          height};
  auto* surface = new GlSurface(device, kind, desc);
  surface->samples_ = samples;
  // A single-sample colour buffer needs no renderbuffer, as it is drawn straight into its picture
  // texture.
  if (depth || samples) surface->renderbuffer_ = MakeRenderbuffer(internalFormat, samples, width, height);
  if (!depth) surface->pictureTexture_ = MakePictureTexture(device.Cache(), internalFormat, width, height);
  return surface;
}

GlSurface* GlSurface::CreateSystemMemory(GlDevice& device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool) {
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || !ColorFormatBytes(format)) return nullptr;
  D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  auto* surface = new GlSurface(device, Kind::kSystemMemory, desc);
  // Every pixel takes 4 bytes whatever the format, and LockRect steps by the same 4. The size
  // limit keeps this to 1 GiB at most.
  surface->memory_.assign(size_t(width) * height * 4, 0);
  return surface;
}

GlSurface::~GlSurface() {
  // Framebuffers go before the images attached to them. The cache is told first, because GL may
  // hand a deleted name out again.
  for (GLuint framebuffer : {framebuffer_, resolveFramebuffer_}) {
    if (!framebuffer) continue;
    device_.Cache().ForgetFramebuffer(framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    GlObjectsDeleted(GlObject::kFramebuffer);
  }
  if (renderbuffer_) {
    glDeleteRenderbuffers(1, &renderbuffer_);
    GlObjectsDeleted(GlObject::kRenderbuffer);
  }
  if (pictureTexture_) {
    device_.ForgetTexture(pictureTexture_);
    glDeleteTextures(1, &pictureTexture_);
    GlObjectsDeleted(GlObject::kTexture);
  }
}

// A texture level has no count of its own: a reference to it is a reference to its texture, as in
// Direct3D 9.
ULONG GlSurface::AddRef() {
  return container_ ? container_->AddRef() : DeviceChild::AddRef();
}
ULONG GlSurface::Release() {
  return container_ ? container_->Release() : DeviceChild::Release();
}

void GlSurface::Hold() {
  if (container_)
    container_->Hold();
  else
    DeviceChild::Hold();
}

void GlSurface::Drop() {
  if (container_)
    container_->Drop();
  else
    DeviceChild::Drop();
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = desc_;
  return D3D_OK;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  if (container_) return container_->LockRect(level_, pLockedRect, pRect, Flags);
  // Only system memory can be locked here, and only one lock may be open at a time.
  if (!pLockedRect || kind_ != Kind::kSystemMemory || locked_) return D3DERR_INVALIDCALL;
  RECT rect = pRect ? *pRect : RECT{0, 0, LONG(desc_.Width), LONG(desc_.Height)};
  // The right and bottom edges are exclusive, so they may equal the surface's size; empty or
  // inverted rectangles fail.
  if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
      rect.right > LONG(desc_.Width) || rect.bottom > LONG(desc_.Height))
    return D3DERR_INVALIDCALL;
  locked_ = true;
  pLockedRect->Pitch = Pitch();
  // With a pitch of 256, a rectangle starting at top 2 and left 3 begins at byte 2 * 256 + 3 * 4 =
  // 524.
  pLockedRect->pBits = memory_.data() + size_t(rect.top) * size_t(Pitch()) + size_t(rect.left) * 4;
  return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
  if (container_) return container_->UnlockRect(level_);
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

std::string GlSurface::Label() const {
  if (container_) return container_->Label();
  return kind_ == Kind::kColorBuffer ? "back buffer" : "surface";
}

bool GlSurface::IsRenderTarget() const {
  // Only the top level of a render-target texture counts; its smaller levels do not.
  return kind_ == Kind::kColorBuffer || (container_ && container_->IsRenderTarget() && level_ == 0);
}

GLuint GlSurface::Framebuffer() {
  if (framebuffer_) return framebuffer_;
  // A multisampled texture level draws into samples of its own, resolved into the texture.
  if (container_ && samples_)
    renderbuffer_ = MakeRenderbuffer(container_->StorageFormat(), samples_, desc_.Width, desc_.Height);
  // The samples must exist before this point, since AttachColour attaches them to the framebuffer
  // bound here. Creating it changes the draw binding, which a later call that finds framebuffer_
  // set does not.
  framebuffer_ = MakeFramebuffer(device_.Cache());
  AttachColour(samples_ ? renderbuffer_ : 0);
  complete_.reset();
  return framebuffer_;
}

GLuint GlSurface::ResolveTarget() {
  if (resolveFramebuffer_) return resolveFramebuffer_;
  resolveFramebuffer_ = MakeFramebuffer(device_.Cache());
  // Passing 0 selects the texture instead of the samples, so this framebuffer receives the
  // resolved picture.
  AttachColour(0);
  // Checked once, when the framebuffer is made, so an incomplete one is reported a single time.
  resolveComplete_ = BoundFramebufferComplete("the framebuffer of its resolved picture", "the picture is not updated");
  device_.FramebufferBindingsChanged();
  return resolveFramebuffer_;
}

// Works on the framebuffer currently bound for drawing. Without a renderbuffer it attaches the
// texture level, or the picture texture of a colour buffer.
void GlSurface::AttachColour(GLuint renderbuffer) {
  if (renderbuffer)
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
  else if (container_)
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, container_->Name(), GLint(level_));
  else
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
}

bool GlSurface::BoundFramebufferComplete(const char* which, const char* consequence) {
  const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  Report(Label(), std::string(which) + " is incomplete (" + StatusName(status) + "); " + consequence);
  return false;
}

bool GlSurface::FramebufferComplete() {
  // The remembered answer spares a GL query, and a repeated report, until AttachDepth clears it.
  if (complete_) return *complete_;
  device_.Cache().BindDrawFramebuffer(Framebuffer());
  complete_ = BoundFramebufferComplete("its framebuffer", "draws into it fail");
  return *complete_;
}

GLuint GlSurface::PictureTexture() {
  // Without samples the draws already went into this texture, so there is nothing to copy.
  if (samples_) Resolve();
  return pictureTexture_;
}

void GlSurface::Resolve() {
  // Nothing was marked as drawn since the last resolve, so the picture is still current.
  if (!unresolved_) return;
  unresolved_ = false;
  GlStateCache& cache = device_.Cache();
  cache.BindReadFramebuffer(Framebuffer());
  cache.BindDrawFramebuffer(ResolveTarget());
  if (!resolveComplete_) return;
  // The scissor test would clip the blit and leave part of the picture old.
  cache.Enable(GL_SCISSOR_TEST, false);
  cache.ColorMask(0xf);
  const GLint width = GLint(desc_.Width), height = GLint(desc_.Height);
  // Both rectangles are the full surface, as GL resolves samples only between areas of equal size.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  device_.FramebufferBindingsChanged();
}

GLuint GlSurface::ResolvedFramebuffer() {
  if (!samples_) return Framebuffer();
  Resolve();
  return ResolveTarget();
}

void GlSurface::AttachDepth(GlSurface* depth) {
  // Compares serials instead of pointers, so a new surface at a freed one's address is still seen
  // as different; 0 stands for no depth buffer.
  uint64_t wanted = depth ? depth->Serial() : 0;
  if (wanted == attachedDepth_) return;
  attachedDepth_ = wanted;
  complete_.reset();
  device_.Cache().BindDrawFramebuffer(Framebuffer());
  // Clears depth and stencil together first. Going from D24S8 to D16 would otherwise leave the old
  // stencil attached, as the new buffer replaces only the depth part.
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (depth)
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                              depth->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depth->Renderbuffer());
}
