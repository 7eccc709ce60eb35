/*
 * Stands in for Direct3D 9, D3DX and the platform's device and audio calls, so that tests can run
 * the framework without a real device and see what it asked for. Direct3DCreate9 leads to a
 * FakeDirect3D, whose CreateDevice makes a FakeDevice with a back buffer of real pixels that can
 * be cleared, copied, inverted, kept and restored. The fakes share one FakeWorld: it collects
 * their log and records, and holds the results and answers a test has chosen. That state lasts
 * until ResetWorld.
 */
#include "fake_direct3d.h"

#include <platform/audio_clock.h>
#include <platform/com_object.h>
#include <platform/device_control.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "null_device.h"

namespace {

// Device, sprite, font and audio calls go into one list, so a test can check their order against
// each other.
void Log(std::string line) {
  World().log.push_back(std::move(line));
}

// A surface whose pixels are 32-bit words whatever format is asked for; the format is only
// remembered in desc. The pixels start at zero.
struct FakeSurface : ComObject<IDirect3DSurface9> {
  D3DSURFACE_DESC desc{};
  std::vector<uint32_t> pixels;
  // Widening to size_t before multiplying keeps a large width times height from wrapping in 32
  // bits.
  FakeSurface(UINT width, UINT height, D3DFORMAT format) : pixels(size_t{width} * height) {
    desc.Format = format, desc.Type = D3DRTYPE_SURFACE, desc.Width = width, desc.Height = height;
  }
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  // The comma expression does the work first and then yields D3D_OK; the same form is used
  // throughout the fakes.
  HRESULT GetDesc(D3DSURFACE_DESC* out) override { return *out = desc, D3D_OK; }
  // The rectangle and flags are ignored: the pointer is to the surface's first pixel. Rows have no
  // padding, so a width of 320 gives a pitch of 1280 bytes.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
    locked->pBits = pixels.data();
    locked->Pitch = static_cast<INT>(desc.Width * 4);
    return D3D_OK;
  }
  HRESULT UnlockRect() override { return D3D_OK; }
};

// A texture with no pixels behind it: it can be held and released, but locking it or asking for
// its surface gives E_NOTIMPL.
struct FakeTexture : ComObject<IDirect3DTexture9> {
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
  HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRect(UINT) override { return E_NOTIMPL; }
};

// Accepts every call that sends something; answers the ones the framework reads back.
struct FakeDevice : NullDevice {
  // The device drops its own reference in the destructor; GetBackBuffer adds one for each caller,
  // who must release it.
  FakeSurface* backBuffer;
  // Starts at one for whoever called CreateDevice; the Release that reaches zero deletes the
  // device.
  ULONG references = 1;
  explicit FakeDevice(const D3DPRESENT_PARAMETERS& pp)
      : NullDevice(D3D_OK), backBuffer(new FakeSurface(pp.BackBufferWidth, pp.BackBufferHeight, pp.BackBufferFormat)) {
    // World keeps a plain pointer that is not counted, so it does not keep the device alive; the
    // destructor sets it back to null.
    World().device = this;
  }
  ~FakeDevice() override {
    backBuffer->Release();
    World().device = nullptr;
    Log("device released");
  }
  HRESULT QueryInterface(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override {
    // The count is copied first because the member is gone after delete this.
    ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }
  // Only logged: the back buffer keeps its pixels and the size it was created with, whatever pp
  // asks for.
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override {
    Log("Reset windowed=" + std::to_string(pp->Windowed));
    return D3D_OK;
  }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return Log("Present"), D3D_OK; }
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** out, HANDLE*) override {
    return *out = new FakeTexture, D3D_OK;
  }
  HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) override {
    backBuffer->AddRef();
    return *out = backBuffer, D3D_OK;
  }
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL, IDirect3DSurface9** out,
                                      HANDLE*) override {
    return *out = new FakeSurface(width, height, format), D3D_OK;
  }
  HRESULT GetRenderTargetData(IDirect3DSurface9* from, IDirect3DSurface9* to) override {
    // Both surfaces must be FakeSurfaces, as the casts are unchecked. The target takes over the
    // source's pixel count but keeps its own desc, so the two need the same size for LockRect's
    // pitch to fit.
    static_cast<FakeSurface*>(to)->pixels = static_cast<FakeSurface*>(from)->pixels;
    return D3D_OK;
  }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD) override {
    // Fills the whole buffer, whatever rectangles are given; a clear of depth or stencil alone
    // leaves it unchanged.
    if (flags & D3DCLEAR_TARGET) std::fill(backBuffer->pixels.begin(), backBuffer->pixels.end(), colour);
    return D3D_OK;
  }
};

struct FakeDirect3D : ComObject<IDirect3D9> {
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
  HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return D3D_OK; }
  HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override { return D3D_OK; }
  // Whatever is not set below reads as zero.
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    *caps = {};
    caps->DeviceType = type, caps->AdapterOrdinal = adapter;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
    return D3D_OK;
  }
  HRESULT CreateDevice(UINT, D3DDEVTYPE type, HWND, DWORD behavior, D3DPRESENT_PARAMETERS* pp,
                       IDirect3DDevice9** out) override {
    // Recorded and logged before the result is looked at, so a test can also inspect a request
    // that was refused. On failure no device is made and *out is not written.
    World().createdWith = *pp, World().createdType = type, World().createdBehavior = behavior;
    Log("CreateDevice");
    if (FAILED(World().createDeviceResult)) return World().createDeviceResult;
    return *out = new FakeDevice(*pp), D3D_OK;
  }
};

struct FakeFont : ComObject<ID3DXFont> {
  HRESULT GetDevice(LPDIRECT3DDEVICE9*) override { return E_NOTIMPL; }
  INT DrawTextW(LPD3DXSPRITE sprite, LPCWSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) override {
    // Measuring only, and not logged: each character counts as 8 wide and a line as 16 high, so 7
    // characters from left 10 give right 66. A negative count means the text ends at its null.
    if (format & DT_CALCRECT) {
      rect->right = rect->left + 8 * LONG(count < 0 ? std::wcslen(text) : size_t(count));
      rect->bottom = rect->top + 16;
      return 16;
    }
    // A longer line is cut to 255 characters.
    char line[256];
    std::snprintf(line, sizeof(line), "DrawText \"%ls\" count=%d at %d,%d format=0x%X colour=0x%08X sprite=%d", text,
                  count, rect->left, rect->top, format, colour, sprite != nullptr);
    Log(line);
    return 15;
  }
  INT DrawTextA(LPD3DXSPRITE, LPCSTR, INT, LPRECT, DWORD, D3DCOLOR) override { return 0; }
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }
};

struct FakeSprite : ComObject<ID3DXSprite> {
  HRESULT GetDevice(LPDIRECT3DDEVICE9*) override { return E_NOTIMPL; }
  HRESULT Begin(DWORD flags) override { return Log("Sprite Begin " + std::to_string(flags)), D3D_OK; }
  HRESULT Draw(LPDIRECT3DTEXTURE9, const RECT* size, const D3DXVECTOR3*, const D3DXVECTOR3* position,
               D3DCOLOR) override {
    // The size is that of the source rectangle, and positions lose their fraction: a 64 by 32
    // rectangle at 10.5, 20 is logged as "Sprite Draw 64x32 at 10,20". Without a rectangle or a
    // position nothing is logged.
    if (size && position)
      Log("Sprite Draw " + std::to_string(size->right - size->left) + "x" + std::to_string(size->bottom - size->top) +
          " at " + std::to_string(int(position->x)) + "," + std::to_string(int(position->y)));
    return D3D_OK;
  }
  HRESULT Flush() override { return D3D_OK; }
  HRESULT End() override { return Log("Sprite End"), D3D_OK; }
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }
};

}  // namespace

FakeWorld& World() {
  // Built on first use, so no other static object can reach it too early.
  static FakeWorld world;
  return world;
}

// Release the old device before this: its destructor writes to the World of that moment, so a late
// release would add "device released" to the new log and clear the device pointer.
void ResetWorld() {
  World() = FakeWorld();
}

std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : World().log)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

ID3DXFont* CreateFakeFont() {
  return new FakeFont;
}
ID3DXSprite* CreateFakeSprite() {
  return new FakeSprite;
}

// ---- The platform calls the framework makes, answered by the fakes -------------------
IDirect3D9* WINAPI Direct3DCreate9(UINT) {
  return new FakeDirect3D;
}

HRESULT WINAPI D3DXCreateTextureFromFileExW(LPDIRECT3DDEVICE9, LPCWSTR file, UINT, UINT, UINT, DWORD, D3DFORMAT,
                                            D3DPOOL, DWORD, DWORD, D3DCOLOR, D3DXIMAGE_INFO*, PALETTEENTRY*,
                                            LPDIRECT3DTEXTURE9* texture) {
  // Noted before the result is chosen, so files that fail to load are listed too. On failure
  // *texture is left as it was.
  World().texturesLoaded.push_back(file);
  if (FAILED(World().textureResult)) return World().textureResult;
  *texture = new FakeTexture;
  return D3D_OK;
}

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9, LPD3DXSPRITE* sprite) {
  return *sprite = CreateFakeSprite(), D3D_OK;
}

HRESULT WINAPI D3DXCreateFontW(LPDIRECT3DDEVICE9, INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD, LPCWSTR,
                               LPD3DXFONT* font) {
  return *font = CreateFakeFont(), D3D_OK;
}

D3DXCOLOR::operator D3DCOLOR() const {
  // Clamps to 0..1 and rounds to the nearest of 256 levels: 0.5 gives 127.5 + 0.5 = 128, and 1.5
  // gives 255.
  auto level = [](float v) { return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return D3DCOLOR_ARGB(level(a), level(r), level(g), level(b));
}

void SetDrawingSuppressed(IDirect3DDevice9*, bool suppressed) {
  Log("suppress " + std::to_string(suppressed));
}

std::string DeviceRendererName(IDirect3DDevice9*) {
  return World().rendererName;
}

// The fakes make no GL objects, so the count is constant and cannot show a leak.
int64_t LiveGlObjects() {
  return 0;
}
std::string LiveGlObjectsByKind() {
  return "none";
}

void BeginDrawProfile(IDirect3DDevice9*) {
  Log("profile begin");
}

// The record is empty; what a test can see is the begin and end pair in the log.
DrawProfileRecord FinishDrawProfile(IDirect3DDevice9*) {
  Log("profile end");
  return {};
}

void ForceDeviceMultisampling(int samples) {
  World().forcedSamples = samples;
}

void AudioUseVirtualClock(bool enabled) {
  World().audioVirtualClock = enabled;
}
bool AudioIsOnVirtualClock() {
  return World().audioVirtualClock;
}
// Each step is kept by itself and not summed, and it does not move what
// AudioHeardSoundtrackSeconds answers.
void AudioAdvanceVirtualClock(double seconds) {
  World().audioAdvances.push_back(seconds);
}
void AudioSetPaused(bool paused) {
  Log("audio paused " + std::to_string(paused));
}
std::optional<double> AudioHeardSoundtrackSeconds() {
  return World().heardSoundtrack;
}

// Not the GL device: the framework falls back to synchronous readback.
bool BeginBackBufferReadback(IDirect3DDevice9*) {
  return false;
}
bool FinishBackBufferReadback(IDirect3DDevice9*, UINT&, UINT&, std::vector<uint8_t>&) {
  return false;
}

// -calm's limiter: its step is logged, and the picture's colours inverted, so a test can
// see which frames went through it.
bool CalmBackBuffer(IDirect3DDevice9* device, double seconds) {
  char line[48];
  // Four decimals: a step of 1/60 s is logged as "calm 0.0167".
  std::snprintf(line, sizeof(line), "calm %.4f", seconds);
  Log(line);
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Flips red, green and blue and leaves the top byte: 0xff102030 becomes 0xffefdfcf. A second
  // pass would bring the first picture back.
  for (uint32_t& pixel : static_cast<FakeSurface*>(backBuffer)->pixels) pixel ^= 0x00ffffff;
  // Gives back the reference GetBackBuffer added; without it the surface would outlive the device.
  backBuffer->Release();
  return true;
}

// The kept frame: a copy of the back buffer's pixels, put back by Restore.
bool KeepBackBuffer(IDirect3DDevice9* device) {
  Log("keep");
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Copied by value, so later clears do not touch it; a second keep replaces the first.
  World().keptFrame = static_cast<FakeSurface*>(backBuffer)->pixels;
  backBuffer->Release();
  return true;
}
bool RestoreBackBuffer(IDirect3DDevice9* device) {
  Log("restore");
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Takes the kept frame's size along with its pixels, so a KeepBackBuffer on the same device must
  // come first. The kept frame stays and can be restored again.
  static_cast<FakeSurface*>(backBuffer)->pixels = World().keptFrame;
  backBuffer->Release();
  return true;
}
