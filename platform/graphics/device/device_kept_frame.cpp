// A copy of the back buffer's picture kept aside in a single-sample colour buffer of the
// same size and format, so that a finished frame can be presented again with something
// else drawn over it. The copy is taken by a blit from the resolved picture (single
// sample to single sample, which every GL allows) and put back by drawing it, since
// OpenGL ES and WebGL 2 allow no blit into the multisampled back buffer of -antialias.
#include "device.h"
#include "resources/surface.h"

bool GlDevice::KeepBackBuffer() {
  if (!backBuffer_) return false;
  if (keptFrame_ && (keptFrame_->Width() != backBuffer_->Width() || keptFrame_->Height() != backBuffer_->Height() ||
                     keptFrame_->Format() != backBuffer_->Format()))
    Rebind(keptFrame_, nullptr);
  if (!keptFrame_) {
    GlSurface* copy = GlSurface::CreateBuffer(*this, GlSurface::Kind::kColorBuffer, backBuffer_->Width(),
                                              backBuffer_->Height(), backBuffer_->Format(), 0);
    if (!copy) return false;
    Rebind(keptFrame_, copy);
    copy->Release();
  }
  if (!keptFrame_->FramebufferComplete()) return false;
  cache_.BindReadFramebuffer(backBuffer_->ResolvedFramebuffer());
  cache_.BindDrawFramebuffer(keptFrame_->Framebuffer());
  // The blit obeys the scissor and the colour mask; the next draw sets both again.
  cache_.Enable(GL_SCISSOR_TEST, false);
  cache_.ColorMask(0xf);
  const GLint width = GLint(backBuffer_->Width()), height = GLint(backBuffer_->Height());
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  framebufferDirty_ = outputDirty_ = true;
  return true;
}

bool GlDevice::RestoreBackBuffer() {
  if (!keptFrame_ || !backBuffer_ || keptFrame_->Width() != backBuffer_->Width() ||
      keptFrame_->Height() != backBuffer_->Height() || !backBuffer_->FramebufferComplete())
    return false;
  cache_.BindDrawFramebuffer(backBuffer_->Framebuffer());
  DrawPicture(keptFrame_->PictureTexture(), {0, 0, GLsizei(backBuffer_->Width()), GLsizei(backBuffer_->Height())},
              false, false);
  backBuffer_->MarkDrawn();
  return true;
}
