// Fill-rate baseline: N full-screen additive textured quads per frame through our Direct3D
// 9 device (the show's quad: XYZ | NORMAL | TEX1 from a vertex buffer, unlit, textured,
// SRCALPHA / ONE) against the same quads in plain OpenGL, in one run, and the ratio of
// their frame times. Each side gets a fresh headless context; a frame is timed to glFinish.
#include <epoxy/gl.h>
#include <platform/device_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "gl_test_context.h"
#include "plain_gl_quads.h"

namespace {

constexpr unsigned kWidth = 1024, kHeight = 768;

struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

// Median milliseconds per frame over `frames` frames after a short warm-up.
double TimeFrames(int frames, const std::function<void()>& frame) {
  for (int i = 0; i < 3; ++i) frame();
  glFinish();
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
  return times[frames / 2];
}

double DeviceFrameTime(int quads, int frames, uint64_t* samples) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  if (!device) {
    std::fprintf(stderr, "fillrate_bench: no device: %s\n", context.Error());
    return -1;
  }
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  std::memset(locked.pBits, 0x08, size_t(locked.Pitch) * 256);
  texture->UnlockRect(0);
  const Vertex quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0},  {1, 1, 0, 0, 0, -1, 1, 0}, {-1, -1, 0, 0, 0, -1, 0, 1},
                          {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0}, {1, -1, 0, 0, 0, -1, 1, 1}};
  IDirect3DVertexBuffer9* buffer = nullptr;
  DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer, nullptr);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, quad, sizeof quad);
  buffer->Unlock();

  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetTexture(0, texture);
  device->SetFVF(fvf);
  device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
  uint64_t before = DeviceSamplesPassed(device);
  double time = TimeFrames(frames, [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    // Each quad sets the states the show sets around a draw; unchanged ones cost nothing.
    for (int i = 0; i < quads; ++i) {
      device->SetTexture(0, texture);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    device->EndScene();
  });
  *samples = (DeviceSamplesPassed(device) - before) / uint64_t(frames + 3);
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
  texture->Release();
  return time;
}

double PlainFrameTime(int quads, int frames) {
  GlTestContext context(kWidth, kHeight);  // the same kind of context; its device stays idle
  PlainGlQuads plain{int(kWidth), int(kHeight)};
  return TimeFrames(frames, [&] { plain.Frame(quads); });
}

}  // namespace

int main() {
  std::printf("fill rate, %ux%u, full-screen additive textured quads, median frame time\n", kWidth, kHeight);
  bool withinBound = true;
  for (int quads : {1, 80}) {
    int frames = quads == 1 ? 200 : 15;
    uint64_t samples = 0;
    double device = DeviceFrameTime(quads, frames, &samples);
    double plain = PlainFrameTime(quads, frames);
    if (device < 0) return 1;
    double ratio = device / plain;
    withinBound = withinBound && ratio <= 1.1;
    std::printf("N = %2d: device %8.3f ms, plain GL %8.3f ms, ratio %.3f (%.1f screens of samples per frame)\n", quads,
                device, plain, ratio, double(samples) / (kWidth * kHeight));
  }
  std::printf("%s\n", withinBound ? "ratio within 1.1 at every N" : "ratio above 1.1");
  return 0;
}
