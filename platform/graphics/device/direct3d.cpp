// IDirect3D9 over the current GL context: one adapter, one display mode, the device.
#include <SDL.h>
#include <platform/com_object.h>
#include <platform/report.h>

#include "device.h"

namespace {

// Answers what a program asks before it has a device, then makes the device. Direct3DCreate9 is
// the way in: it hands out this object only when a recent enough GL context is current, which
// GetDeviceCaps relies on when it queries the GL. Calls that name an adapter or device type refuse
// unknown ones as invalid, and the format checks report an unsupported combination as unavailable.
// CreateDevice builds a GlDevice in two steps, construction and Initialize, and hands it over only
// if both succeed.
class GlDirect3D final : public ComObject<IDirect3D9> {
 public:
  UINT GetAdapterCount() override { return 1; }

  // The format is D3DFMT_X8R8G8B8 whatever SDL reports, which is also an adapter format
  // CheckDeviceType accepts.
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override {
    if (Adapter != D3DADAPTER_DEFAULT || !pMode) return D3DERR_INVALIDCALL;
    SDL_DisplayMode mode;
    // SDL returns 0 for success. On failure 1024 by 768 at 60 Hz is reported, so that the caller
    // still gets a usable mode.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode = {0, 1024, 768, 60, nullptr};
    *pMode = {UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
  }

  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                          BOOL) override {
    // An argument that names no known adapter or type is an invalid call; a format pair that is
    // merely unsupported gets D3DERR_NOTAVAILABLE. An A8R8G8B8 back buffer is accepted, but the
    // same format for the adapter is not.
    if (Adapter != D3DADAPTER_DEFAULT || !KnownType(DevType)) return D3DERR_INVALIDCALL;
    bool adapterOk = AdapterFormat == D3DFMT_X8R8G8B8 || AdapterFormat == D3DFMT_UNKNOWN;
    bool backOk = BackBufferFormat == D3DFMT_X8R8G8B8 || BackBufferFormat == D3DFMT_A8R8G8B8 ||
                  BackBufferFormat == D3DFMT_UNKNOWN;
    return adapterOk && backOk ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE RType,
                            D3DFORMAT CheckFormat) override {
    if (Adapter != D3DADAPTER_DEFAULT || !KnownType(DeviceType)) return D3DERR_INVALIDCALL;
    bool color = CheckFormat == D3DFMT_A8R8G8B8 || CheckFormat == D3DFMT_X8R8G8B8;
    bool depth = CheckFormat == D3DFMT_D16 || CheckFormat == D3DFMT_D24S8 || CheckFormat == D3DFMT_D24X8 ||
                 CheckFormat == D3DFMT_D32;
    // Decided before the colour rules, whose list of known usages leaves this bit out. Depth
    // formats are offered as surfaces only, so D3DFMT_D24S8 as a texture is unavailable.
    if (Usage & D3DUSAGE_DEPTHSTENCIL) return depth && RType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (RType != D3DRTYPE_TEXTURE && RType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    // RGBA8 and RGB8 are colour-renderable, filterable and blendable in every GL 3.3 and
    // ES 3.0 context, so each usage we know is served.
    DWORD known = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_QUERY_FILTER |
                  D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
    // A single usage bit outside the list is enough to refuse the format.
    return color && !(Usage & ~known) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  // The structure is zeroed first, so a capability not filled in below reads as 0, meaning
  // unsupported.
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override {
    if (Adapter != D3DADAPTER_DEFAULT || !KnownType(DeviceType) || !pCaps) return D3DERR_INVALIDCALL;
    *pCaps = {};
    pCaps->DeviceType = DeviceType;
    pCaps->AdapterOrdinal = Adapter;
    pCaps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    pCaps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    pCaps->ZCmpCaps = 0xff;
    pCaps->SrcBlendCaps = pCaps->DestBlendCaps = 0x1fff;
    // Perspective-correct, any size (no power-of-two or square rule), texel alpha,
    // projected coordinates and mip chains; no cube or volume textures.
    pCaps->TextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP;
    pCaps->TextureFilterCaps = 0x03030300;
    pCaps->TextureAddressCaps = 0x0f;
    // Keeps a definite value in case the query writes nothing.
    GLint maxSize = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    pCaps->MaxTextureWidth = pCaps->MaxTextureHeight = DWORD(maxSize);
    pCaps->FVFCaps = 8;
    pCaps->TextureOpCaps = 0x0000ffff;  // DISABLE to BLENDCURRENTALPHA; not PREMODULATE
    // The same constants bound SetTexture and SetLight in the device, so the reported limits
    // follow if they change.
    pCaps->MaxTextureBlendStages = pCaps->MaxSimultaneousTextures = kStageCount;
    pCaps->MaxActiveLights = kLightCount;
    pCaps->MaxPrimitiveCount = 0xffffff;
    pCaps->MaxVertexIndex = 0xffffff;
    // Matches SetStreamSource, which refuses a stream other than 0.
    pCaps->MaxStreams = 1;
    pCaps->MaxStreamStride = 255;
    pCaps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    pCaps->MaxVertexShaderConst = 256;
    pCaps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    pCaps->NumSimultaneousRTs = 1;
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice9** ppReturnedDeviceInterface) override {
    if (!ppReturnedDeviceInterface) return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (Adapter != D3DADAPTER_DEFAULT || !KnownType(DeviceType) || !pPresentationParameters) return D3DERR_INVALIDCALL;
    // The window in the presentation parameters takes precedence; the focus window serves only
    // when that one is null.
    HWND window = pPresentationParameters->hDeviceWindow ? pPresentationParameters->hDeviceWindow : hFocusWindow;
    if (!window) return D3DERR_INVALIDCALL;
    auto* device = new GlDevice(this, window, DeviceType, BehaviorFlags);
    HRESULT result = device->Initialize(*pPresentationParameters);
    if (FAILED(result)) {
      // The device is reference counted, so a failed one is given up by Release and not by delete;
      // the caller's pointer is still null.
      device->Release();
      return result;
    }
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
  }

 private:
  static bool KnownType(D3DDEVTYPE type) { return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF; }
};

}  // namespace

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
  if (SDKVersion != D3D_SDK_VERSION) {
    Report("Direct3DCreate9", "the program was built for another SDK version");
    return nullptr;
  }
  if (!SDL_GL_GetCurrentContext()) {
    Report("Direct3DCreate9", "no OpenGL context is current");
    return nullptr;
  }
  // Versions compare as two digits: desktop 3.2 gives 32 and is refused, while ES 3.0 gives 30 and
  // passes. The caller owns the reference returned below.
  int version = GlVersion();
  if (GlIsDesktop() ? version < 33 : version < 30) {
    Report("Direct3DCreate9", "the OpenGL context is older than 3.3");
    return nullptr;
  }
  return new GlDirect3D;
}
