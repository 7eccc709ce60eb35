// -calm's limiter on the back buffer, between the frame's last draw and whatever reads or
// presents it: the pass reads the resolved picture and, where it holds a cell back, draws
// the mixed picture into the back buffer itself (multisampled or not).
#include "calm/calm_pass.h"
#include "device.h"
#include "resources/surface.h"

bool GlDevice::CalmBackBuffer(double seconds) {
  if (drawingSuppressed_ || !backBuffer_) return false;
  if (!calm_) calm_ = std::make_unique<CalmPass>();
  const GLuint drawn = backBuffer_->ResolvedFramebuffer();
  if (calm_->Run(drawn, backBuffer_->Framebuffer(), GLint(backBuffer_->Width()), GLint(backBuffer_->Height()), seconds))
    backBuffer_->MarkDrawn();
  // The pass bound and switched without the cache: everything is sent again.
  cache_.Invalidate();
  InvalidateAll();
  return true;
}
