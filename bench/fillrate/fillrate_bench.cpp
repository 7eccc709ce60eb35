// Fill-rate baseline: N full-screen additive textured quads per frame through our Direct3D
// 9 device (the show's quad: XYZ | NORMAL | TEX1 from a vertex buffer, unlit, textured,
// SRCALPHA / ONE) against the same quads in plain OpenGL, in one run, and the ratio of
// their median frame times. Each side has its own headless context; their frames
// alternate, and each is timed to glFinish.
#include <epoxy/gl.h>
#include <platform/device_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gl_test_context.h"
#include "plain_gl_quads.h"

namespace {

constexpr unsigned kWidth = 1024, kHeight = 768;

struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Milliseconds of one frame: until its calls return (the CPU's part), and until glFinish.
struct FrameTime {
  double submit, total;
};

FrameTime TimeFrame(const std::function<void()>& frame) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  frame();
  auto submitted = Clock::now();
  glFinish();
  auto finished = Clock::now();
  return {std::chrono::duration<double, std::milli>(submitted - start).count(),
          std::chrono::duration<double, std::milli>(finished - start).count()};
}

// The show's quad through the device: XYZ | NORMAL | TEX1 from a vertex buffer, unlit,
// textured, SRCALPHA / ONE, with the states the show sets around each draw.
class DeviceQuads {
 public:
  explicit DeviceQuads(IDirect3DDevice9* device) : device_(device) {
    device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr);
    D3DLOCKED_RECT locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    std::memset(locked.pBits, 0x08, size_t(locked.Pitch) * 256);
    texture_->UnlockRect(0);
    const Vertex quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0},  {1, 1, 0, 0, 0, -1, 1, 0}, {-1, -1, 0, 0, 0, -1, 0, 1},
                            {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0}, {1, -1, 0, 0, 0, -1, 1, 1}};
    DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer_, nullptr);
    void* data = nullptr;
    buffer_->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    buffer_->Unlock();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer_, 0, sizeof(Vertex));
  }
  ~DeviceQuads() {
    device_->SetTexture(0, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer_->Release();
    texture_->Release();
  }

  void Frame(int quads) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device_->BeginScene();
    for (int i = 0; i < quads; ++i) {
      device_->SetTexture(0, texture_);
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    device_->EndScene();
  }

 private:
  IDirect3DDevice9* device_;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DVertexBuffer9* buffer_ = nullptr;
};

}  // namespace

int main() {
  // Two contexts side by side, their frames alternating, so that both see the same load.
  GlTestContext deviceContext(kWidth, kHeight, GlErrorCheck::kOff), plainContext(kWidth, kHeight, GlErrorCheck::kOff);
  if (!deviceContext.Device() || !plainContext.Device()) {
    std::fprintf(stderr, "fillrate_bench: no device: %s\n", deviceContext.Error());
    return 1;
  }
  deviceContext.MakeCurrent();
  auto deviceQuads = std::make_unique<DeviceQuads>(deviceContext.Device());
  plainContext.MakeCurrent();
  auto plainQuads = std::make_unique<PlainGlQuads>(int(kWidth), int(kHeight));

  std::printf("fill rate, %ux%u, full-screen additive textured quads, median frame time\n", kWidth, kHeight);
  bool withinBound = true;
  for (int quads : {1, 80}) {
    int frames = quads == 1 ? 200 : 15;
    std::vector<double> deviceTimes, plainTimes, deviceSubmits, plainSubmits;
    deviceContext.MakeCurrent();
    uint64_t before = DeviceSamplesPassed(deviceContext.Device());
    for (int i = 0; i < frames + 2; ++i) {
      deviceContext.MakeCurrent();
      FrameTime device = TimeFrame([&] { deviceQuads->Frame(quads); });
      plainContext.MakeCurrent();
      FrameTime plain = TimeFrame([&] { plainQuads->Frame(quads); });
      if (i < 2) continue;  // the first two warm up
      deviceTimes.push_back(device.total), deviceSubmits.push_back(device.submit);
      plainTimes.push_back(plain.total), plainSubmits.push_back(plain.submit);
    }
    deviceContext.MakeCurrent();
    double samples = double(DeviceSamplesPassed(deviceContext.Device()) - before) / (frames + 2);
    double device = Median(deviceTimes), plain = Median(plainTimes), ratio = device / plain;
    withinBound = withinBound && ratio <= 1.1;
    std::printf("N = %2d: device %8.3f ms, plain GL %8.3f ms, ratio %.3f (%.1f screens of samples per frame)\n", quads,
                device, plain, ratio, samples / (kWidth * kHeight));
    std::printf("        CPU until the calls return: device %.3f ms, plain GL %.3f ms\n", Median(deviceSubmits),
                Median(plainSubmits));
  }
  std::printf("%s\n", withinBound ? "ratio within 1.1 at every N" : "ratio above 1.1");
  plainContext.MakeCurrent();
  plainQuads.reset();
  deviceContext.MakeCurrent();
  deviceQuads.reset();
  return 0;
}
