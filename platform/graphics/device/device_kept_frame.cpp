// A copy of the back buffer kept aside in a renderbuffer of the same size and format, so
// that a finished frame can be presented again with something else drawn over it.
#include "device.h"
#include "resources/surface.h"

void GlDevice::CopyColour(GlSurface& from, GlSurface& to) {
  cache_.BindReadFramebuffer(from.Framebuffer());
  cache_.BindDrawFramebuffer(to.Framebuffer());
  // The blit obeys the scissor and the colour mask; the next draw sets both again.
  cache_.Enable(GL_SCISSOR_TEST, false);
  cache_.ColorMask(0xf);
  const GLint width = GLint(from.Width()), height = GLint(from.Height());
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  framebufferDirty_ = outputDirty_ = true;
}

bool GlDevice::KeepBackBuffer() {
  if (!backBuffer_) return false;
  if (keptFrame_ && (keptFrame_->Width() != backBuffer_->Width() || keptFrame_->Height() != backBuffer_->Height() ||
                     keptFrame_->Format() != backBuffer_->Format()))
    Rebind(keptFrame_, nullptr);
  if (!keptFrame_) {
    GlSurface* copy = GlSurface::CreateRenderbuffer(*this, GlSurface::Kind::kColorBuffer, backBuffer_->Width(),
                                                    backBuffer_->Height(), backBuffer_->Format());
    if (!copy) return false;
    Rebind(keptFrame_, copy);
    copy->Release();
  }
  CopyColour(*backBuffer_, *keptFrame_);
  return true;
}

bool GlDevice::RestoreBackBuffer() {
  if (!keptFrame_ || !backBuffer_ || keptFrame_->Width() != backBuffer_->Width() ||
      keptFrame_->Height() != backBuffer_->Height())
    return false;
  CopyColour(*keptFrame_, *backBuffer_);
  return true;
}
