/*
 * Draws a translucent panel of readings, or a one-line notice, over whatever is in the back
 * buffer. Both public draws hand a callback to DrawOver, which makes the sprite, font and white
 * texture for the device when needed, opens the sprite batch, runs the callback and puts the
 * viewport back. Box, Text and TextWidth use those objects unchecked, so they may be called only
 * from inside such a callback. Frame times arrive separately through NoteFrameDrawn and stay in
 * strip_, which outlives the device objects.
 */
#include "player_overlay.h"

#include <SDL.h>
#include <platform/device_control.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace {

// All sizes are back buffer pixels; text rows, bars and the lamp are laid out on this one step,
// which leaves room around the 16-pixel font.
constexpr int kLineHeight = 18;
// The least width of the panel; the strip is sized from it and does not grow when a long line
// widens the panel.
constexpr float kPanelWidth = 440;
constexpr float kPadding = 8;
constexpr float kStripHeight = 64;
constexpr float kMarkLabelWidth = 36;  // "133.3" at the left of the strip
constexpr float kBarLength = 240;
constexpr float kBarFullScale = 0.5f;  // the loudest bins of the show's music stay below
constexpr int kBins[3] = {1, 31, 90};

constexpr D3DCOLOR kPanel = D3DCOLOR_ARGB(0xc0, 0, 0, 0);
constexpr D3DCOLOR kLabel = D3DCOLOR_ARGB(0xff, 0xff, 0xff, 0xff);
constexpr D3DCOLOR kDim = D3DCOLOR_ARGB(0xff, 0x90, 0x90, 0x90);
constexpr D3DCOLOR kColumn = D3DCOLOR_ARGB(0xff, 0x60, 0xe0, 0x60);
constexpr D3DCOLOR kMark = D3DCOLOR_ARGB(0xff, 0x90, 0x90, 0x90);
constexpr D3DCOLOR kBar = D3DCOLOR_ARGB(0xff, 0xf0, 0xb0, 0x30);
constexpr D3DCOLOR kLampOn = D3DCOLOR_ARGB(0xff, 0xff, 0x50, 0x30);
constexpr D3DCOLOR kLampOff = D3DCOLOR_ARGB(0xff, 0x40, 0x40, 0x40);

// The pointer is taken by reference and cleared, so a second call finds null and does nothing.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// "16.7", "33.3", "50": milliseconds as a person reads them off a scale.
std::wstring MarkText(double seconds) {
  wchar_t text[16];
  const double milliseconds = seconds * 1000;
  // The decimal is dropped when it would read as .0: 0.05 s gives 50 and prints "50", while 1/30 s
  // gives 33.33, a third away from 33, and prints "33.3".
  std::swprintf(text, std::size(text), std::abs(milliseconds - std::round(milliseconds)) < 0.05 ? L"%.0f" : L"%.1f",
                milliseconds);
  return text;
}

// The renderer and the threads it draws with: Mesa's llvmpipe takes LP_NUM_THREADS, or
// one thread a core; a GPU's threads are its own affair.
std::string RendererLine(IDirect3DDevice9* device) {
  std::string line = DeviceRendererName(device);
  if (line.empty()) line = "renderer unknown";
  if (line.find("llvmpipe") == std::string::npos) return line;
  const char* asked = std::getenv("LP_NUM_THREADS");
  // An empty variable counts as unset. With "4" the line ends ", 4 threads (LP_NUM_THREADS)"; "0"
  // means no worker threads, so the program's own thread draws.
  if (asked && *asked)
    return line + ", " +
           (std::atoi(asked) == 0 ? std::string("on the program's own thread") : std::string(asked) + " threads") +
           " (LP_NUM_THREADS)";
  return line + ", " + std::to_string(SDL_GetCPUCount()) + " threads (one a core)";
}

}  // namespace

// The stamp comes from the machine's counter, not the framework's frame clock, so the strip shows
// real frame times even when the run is on a constant frame time.
void PlayerOverlay::NoteFrameDrawn() {
  strip_.NoteFrame(SDL_GetPerformanceCounter());
}

void PlayerOverlay::ReleaseDeviceObjects() {
  ReleaseObject(sprite_);
  ReleaseObject(font_);
  ReleaseObject(white_);
  // Forgetting the device makes the next DrawOver build everything again, even if a new device
  // happens to have the old one's address.
  device_ = nullptr;
}

// Runs draw between the sprite's Begin and End, and only when sprite, font and texture all exist.
// If making one failed, the overlay draws nothing on this device until ReleaseDeviceObjects has
// been called.
template <typename Draw>
void PlayerOverlay::DrawOver(IDirect3DDevice9* device, Draw draw) {
  if (device != device_) {
    ReleaseDeviceObjects();
    device_ = device;
    renderer_ = RendererLine(device);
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
    // GetBackBuffer added a reference, and one still held would make a later device Reset fail.
    // The size stays in desc.
    backBuffer->Release();
  }
  const D3DVIEWPORT9 whole = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  // Set before the sprite's Begin, because the sprite maps its pixel coordinates through the
  // viewport; a smaller one left by the show would shift and cut the overlay.
  device->SetViewport(&whole);
  // BeginScene fails when a scene is already open; the overlay then draws inside that scene and
  // leaves ending it to whoever began it.
  const bool ownScene = SUCCEEDED(device->BeginScene());
  sprite_->Begin(D3DXSPRITE_ALPHABLEND);
  draw();
  // End sends the batched quads to the device, so it has to come before EndScene and before the
  // viewport goes back.
  sprite_->End();
  if (ownScene) device->EndScene();
  if (hadViewport) device->SetViewport(&viewport);
}

// Width and height lose their fractions, so a side shorter than one pixel draws nothing; callers
// test for that or raise it to 1.
void PlayerOverlay::Box(float x, float y, float width, float height, D3DCOLOR colour) {
  // The 1 × 1 white texture, clamped, stretched over the rectangle.
  const RECT size = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  const D3DXVECTOR3 position(x, y, 0);
  sprite_->Draw(white_, &size, nullptr, &position, colour);
}

void PlayerOverlay::Text(int x, int y, const wchar_t* text, D3DCOLOR colour) {
  // The rectangle gives only the corner; DT_NOCLIP lets the text run beyond its zero size.
  RECT rect = {x, y, 0, 0};
  font_->DrawTextW(sprite_, text, -1, &rect, DT_NOCLIP, colour);
}

// The last three seconds up to the newest frame, which stands at the right; each frame a
// column as wide as its share of the three seconds and as high as its time on the scale.
void PlayerOverlay::DrawStrip(float left, float top, float width, float height) {
  const auto& frames = strip_.Frames();
  const FrameTimeStrip::Scale scale = strip_.ScaleFor(strip_.Summarise().worst);
  const float bottom = top + height, right = left + width;
  Box(left, top, width, height, D3DCOLOR_ARGB(0x60, 0x30, 0x30, 0x30));
  // Walks from newest to oldest, so the first column wholly past the left edge ends the loop. With
  // no frames the body never runs, and back() is not reached.
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    const double age = FrameTimeStrip::Seconds(frames.back().at - frame->at);
    const float end = right - float(age / FrameTimeStrip::kSeconds) * width;
    // On the 388-pixel strip a frame of 1/60 s is 0.0167 / 3 * 388, about 2.2 pixels wide. A
    // column crossing the left edge is cut there.
    const float begin = std::max(left, end - float(frame->seconds / FrameTimeStrip::kSeconds) * width);
    if (end <= left) break;
    const float columnHeight = std::min(1.0f, float(frame->seconds / scale.fullScale)) * height;
    if (columnHeight >= 1) Box(begin, bottom - columnHeight, std::max(1.0f, end - begin), columnHeight, kColumn);
  }
  for (double mark : scale.marks) {
    const float y = bottom - float(mark / scale.fullScale) * height;
    Box(left, y, width, 1, kMark);
    // Eight pixels up, half the font's height, centres the label on its mark.
    Text(int(left - kMarkLabelWidth), int(y) - 8, MarkText(mark).c_str(), kDim);
  }
}

void PlayerOverlay::DrawBars(int left, int top, const DisplayReadings& readings) {
  wchar_t line[64];
  for (int i = 0; i < 3; ++i) {
    const int y = top + i * kLineHeight;
    const float bin = readings.spectrum ? readings.spectrum[kBins[i]] : 0.0f;
    std::swprintf(line, std::size(line), L"bin %d", kBins[i]);
    Text(left, y, line, kLabel);
    const float barLeft = float(left) + 56;
    Box(barLeft, float(y) + 3, kBarLength, kLineHeight - 6, kLampOff);
    // A bin of 0.25 fills 0.25 / 0.5 * 240 = 120 pixels. A louder bin than full scale stops at the
    // bar's end, while the number beside it still shows the true value.
    const float length = std::clamp(bin / kBarFullScale, 0.0f, 1.0f) * kBarLength;
    if (length >= 1) Box(barLeft, float(y) + 3, length, kLineHeight - 6, kBar);
    // The mark uses the bar's own scale, so the bar reaches it just when the beat level is met. A
    // beat bin other than the three listed gets no mark.
    if (readings.beatLevel > 0 && kBins[i] == readings.beatBin)
      Box(barLeft + readings.beatLevel / kBarFullScale * kBarLength, float(y) + 1, 2, kLineHeight - 2, kLabel);
    std::swprintf(line, std::size(line), L"%.3f", bin);
    Text(int(barLeft + kBarLength) + 8, y, line, kLabel);
  }
}

int PlayerOverlay::TextWidth(const wchar_t* text) {
  RECT rect = {0, 0, 0, 0};
  // DT_CALCRECT measures the text into rect and draws nothing, so the colour is unused.
  font_->DrawTextW(sprite_, text, -1, &rect, DT_CALCRECT, 0);
  return int(rect.right - rect.left);
}

void PlayerOverlay::DrawDisplay(IDirect3DDevice9* device, const DisplayReadings& readings) {
  DrawOver(device, [&] {
    const float left = 8, top = 8;
    const int x = int(left + kPadding);
    int y = int(top) + 4;
    // With y at 12 the strip starts at 70, the bars at 140 and the renderer line at 194, and the
    // panel ends at 216. A new row has to move all of these.
    const float stripTop = float(y + 3 * kLineHeight + 4);
    const int barsTop = int(stripTop + kStripHeight) + 6;
    const int rendererTop = barsTop + 3 * kLineHeight;

    wchar_t time[160], beatLine[160], frameLine[160];
    if (readings.loadingFrame >= 0)
      std::swprintf(time, std::size(time), L"loading   frame %ld%ls", readings.loadingFrame,
                    readings.paused ? L"   paused" : L"");
    else
      std::swprintf(time, std::size(time), L"%.2f s   scene %d%ls", readings.showTime, readings.scene,
                    readings.paused ? L"   paused" : L"");
    std::swprintf(beatLine, std::size(beatLine), L"beat (bin %d at %.2f or more)   scene-flip counter %d",
                  readings.beatBin, readings.beatLevel, readings.sceneFlips);
    const FrameTimeStrip::Summary summary = strip_.Summarise();
    std::swprintf(frameLine, std::size(frameLine), L"frame ms: last %.1f, median %.1f, worst %.1f   %d fps",
                  summary.last * 1000, summary.median * 1000, summary.worst * 1000, summary.lastSecondFrames);
    const std::wstring renderer(renderer_.begin(), renderer_.end());

    // Wide enough for its longest line (a long renderer name on some GPUs).
    float width = kPanelWidth;
    for (const wchar_t* text : std::initializer_list<const wchar_t*>{time, frameLine, renderer.c_str()})
      width = std::max(width, float(TextWidth(text)) + 2 * kPadding);
    // The beat line starts 18 pixels further right, after its lamp, so that is added to its width.
    width = std::max(width, float(TextWidth(beatLine)) + 18 + 2 * kPadding);
    // The panel goes first, since the sprite draws in call order and would otherwise cover the
    // text; that is why every width is measured beforehand.
    Box(left, top, width, float(rendererTop + kLineHeight + 4) - top, kPanel);

    Text(x, y, time, kLabel);
    y += kLineHeight;
    // A beat level of 0 means no beat was given; without this test the lamp would be lit by
    // silence.
    const bool beat =
        readings.spectrum && readings.beatLevel > 0 && readings.spectrum[readings.beatBin] >= readings.beatLevel;
    Box(float(x), float(y) + 3, 12, 12, beat ? kLampOn : kLampOff);
    Text(x + 18, y, beatLine, kLabel);
    y += kLineHeight;
    Text(x, y, frameLine, kLabel);

    DrawStrip(float(x) + kMarkLabelWidth, stripTop, kPanelWidth - 2 * kPadding - kMarkLabelWidth, kStripHeight);
    DrawBars(x, barsTop, readings);
    Text(x, rendererTop, renderer.c_str(), kDim);
  });
}

// Goes through DrawOver like the display, so it may be the first thing drawn on a device. It uses
// the display's corner.
void PlayerOverlay::DrawSeekingLine(IDirect3DDevice9* device) {
  DrawOver(device, [&] {
    Box(8, 8, 110, kLineHeight + 8, kPanel);
    Text(16, 12, L"seeking...", kLabel);
  });
}
