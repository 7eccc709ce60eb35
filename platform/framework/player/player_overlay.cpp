#include "player_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr double kStripSeconds = 3.0;
constexpr float kStripHeight = 40.0f;
constexpr float kStripFullScale = 0.05f;  // a frame of 50 ms fills the strip's height
constexpr float kBarLength = 200.0f;
constexpr float kBarFullScale = 0.5f;  // the loudest bins of the show's music stay below
constexpr int kLineHeight = 18;
constexpr int kBins[3] = {1, 31, 90};

constexpr D3DCOLOR kPanel = D3DCOLOR_ARGB(0xb0, 0, 0, 0);
constexpr D3DCOLOR kLabel = D3DCOLOR_ARGB(0xff, 0xff, 0xff, 0xff);
constexpr D3DCOLOR kColumn = D3DCOLOR_ARGB(0xff, 0x60, 0xe0, 0x60);
constexpr D3DCOLOR kMark = D3DCOLOR_ARGB(0xff, 0x90, 0x90, 0x90);
constexpr D3DCOLOR kBar = D3DCOLOR_ARGB(0xff, 0xf0, 0xb0, 0x30);

double Seconds(uint64_t ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

void PlayerOverlay::NoteFrameDrawn() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const float seconds = frames_.empty() ? 0.0f : static_cast<float>(Seconds(now - frames_.back().at));
  frames_.push_back({now, seconds});
  while (Seconds(now - frames_.front().at) > kStripSeconds) frames_.pop_front();
}

void PlayerOverlay::ReleaseDeviceObjects() {
  ReleaseObject(sprite_);
  ReleaseObject(font_);
  ReleaseObject(white_);
  device_ = nullptr;
}

template <typename Draw>
void PlayerOverlay::DrawOver(IDirect3DDevice9* device, Draw draw) {
  if (device != device_) {
    ReleaseDeviceObjects();
    device_ = device;
    D3DXCreateSprite(device, &sprite_);
    D3DXCreateFontW(device, 16, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, L"Arial", &font_);
    if (SUCCEEDED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white_, nullptr))) {
      D3DLOCKED_RECT texel;
      if (SUCCEEDED(white_->LockRect(0, &texel, nullptr, 0))) {
        *static_cast<uint32_t*>(texel.pBits) = 0xffffffff;
        white_->UnlockRect(0);
      }
    }
  }
  if (!sprite_ || !font_ || !white_) return;
  D3DVIEWPORT9 viewport;
  const bool hadViewport = SUCCEEDED(device->GetViewport(&viewport));
  IDirect3DSurface9* backBuffer = nullptr;
  D3DSURFACE_DESC desc{};
  if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
  }
  const D3DVIEWPORT9 whole = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  device->SetViewport(&whole);
  const bool ownScene = SUCCEEDED(device->BeginScene());
  sprite_->Begin(D3DXSPRITE_ALPHABLEND);
  draw();
  sprite_->End();
  if (ownScene) device->EndScene();
  if (hadViewport) device->SetViewport(&viewport);
}

void PlayerOverlay::Box(float x, float y, float width, float height, D3DCOLOR colour) {
  // The 1 × 1 white texture, clamped, stretched over the rectangle.
  const RECT size = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  const D3DXVECTOR3 position(x, y, 0);
  sprite_->Draw(white_, &size, nullptr, &position, colour);
}

void PlayerOverlay::Text(int x, int y, const wchar_t* text, D3DCOLOR colour) {
  RECT rect = {x, y, 0, 0};
  font_->DrawTextW(sprite_, text, -1, &rect, DT_NOCLIP, colour);
}

void PlayerOverlay::DrawDisplay(IDirect3DDevice9* device, const DisplayReadings& readings) {
  DrawOver(device, [&] {
    const float left = 8, top = 8, width = 2 * kBarLength;
    const float stripTop = top + 2 * kLineHeight + 4, barsTop = stripTop + kStripHeight + 8;
    Box(left, top, width + 16, barsTop + 3 * kLineHeight + 4 - top, kPanel);

    wchar_t line[128];
    std::swprintf(line, std::size(line), L"%.2f s   scene %d   beat %d%ls", readings.showTime, readings.scene,
                  readings.beat, readings.paused ? L"   paused" : L"");
    Text(int(left) + 8, int(top) + 4, line, kLabel);
    const uint64_t now = SDL_GetPerformanceCounter();
    const long lastSecond = std::count_if(frames_.begin(), frames_.end(),
                                          [now](const DrawnFrame& f) { return Seconds(now - f.at) <= 1.0; });
    std::swprintf(line, std::size(line), L"%ld fps", lastSecond);
    Text(int(left) + 8, int(top) + 4 + kLineHeight, line, kLabel);

    // The strip: the newest frame at the right, one column each, as far as it reaches.
    const float stripRight = left + 8 + width, stripBottom = stripTop + kStripHeight;
    float x = stripRight;
    for (auto frame = frames_.rbegin(); frame != frames_.rend() && x > left + 8; ++frame) {
      x -= 1;
      const float height = std::clamp(frame->seconds / kStripFullScale, 0.0f, 1.0f) * kStripHeight;
      if (height >= 1) Box(x, stripBottom - height, 1, height, kColumn);
    }
    const float mark = kStripHeight * (1.0f / 60.0f) / kStripFullScale;
    Box(left + 8, stripBottom - mark, width, 1, kMark);

    for (int i = 0; i < 3; ++i) {
      const int y = int(barsTop) + i * kLineHeight;
      std::swprintf(line, std::size(line), L"%d", kBins[i]);
      Text(int(left) + 8, y, line, kLabel);
      const float bin = readings.spectrum ? readings.spectrum[kBins[i]] : 0.0f;
      const float length = std::clamp(bin / kBarFullScale, 0.0f, 1.0f) * kBarLength;
      if (length >= 1) Box(left + 40, float(y) + 3, length, kLineHeight - 6, kBar);
    }
  });
}

void PlayerOverlay::DrawSeekingLine(IDirect3DDevice9* device) {
  DrawOver(device, [&] {
    Box(8, 8, 110, kLineHeight + 8, kPanel);
    Text(16, 12, L"seeking...", kLabel);
  });
}
