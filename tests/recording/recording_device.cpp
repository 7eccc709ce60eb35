/*
 * Acts as a Direct3D 9 device that logs calls, keeps the state they set and draws nothing. A
 * setter logs its arguments, refuses those it cannot store and keeps the rest for the matching
 * getter. Creation calls go through Make, which gives the new object to the recorder and logs its
 * name; getters for bound objects go through Answer, which adds the caller's reference. Bound
 * objects are plain pointers without a reference, which works because the recorder keeps its
 * objects in memory. The recorder's scene flag, shared with render-to-surface objects, ties
 * together BeginScene, the draws, EndScene and Present.
 */
#include "recording_device.h"

#include <platform/object_factory.h>

#include <cstring>

#include "recording_resources.h"
#include "value_names.h"

namespace {

// Gives the float's bit pattern as a DWORD, since Direct3D 9 passes float render states that way:
// 1.f becomes 0x3F800000. Copying the bytes avoids reading a float through a DWORD pointer, which
// the language does not allow.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

D3DMATRIX Identity() {
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.f;
  return m;
}

std::string Number(UINT value) {
  return std::to_string(value);
}

std::string MaterialText(const D3DMATERIAL9& m) {
  return "{diffuse " + FormatColorValue(m.Diffuse) + ", ambient " + FormatColorValue(m.Ambient) + ", specular " +
         FormatColorValue(m.Specular) + ", emissive " + FormatColorValue(m.Emissive) + ", power " +
         FormatFloat(m.Power) + "}";
}

std::string LightText(const D3DLIGHT9& l) {
  static const char* const kTypes[] = {"?", "D3DLIGHT_POINT", "D3DLIGHT_SPOT", "D3DLIGHT_DIRECTIONAL"};
  // Type values run from 1 to 3, so slot 0 only pads the table. A type outside that range, such as
  // 0 from a zeroed light, is logged as "?" instead of indexing past the table.
  const char* type = l.Type >= 1 && l.Type <= 3 ? kTypes[l.Type] : "?";
  // Position, direction and the three attenuation factors are each read as three consecutive
  // floats from their first member, which relies on the layout of D3DLIGHT9.
  return std::string("{") + type + ", diffuse " + FormatColorValue(l.Diffuse) + ", specular " +
         FormatColorValue(l.Specular) + ", ambient " + FormatColorValue(l.Ambient) + ", position " +
         FormatFloats(&l.Position.x, 3) + ", direction " + FormatFloats(&l.Direction.x, 3) + ", range " +
         FormatFloat(l.Range) + ", falloff " + FormatFloat(l.Falloff) + ", attenuation " +
         FormatFloats(&l.Attenuation0, 3) + ", theta " + FormatFloat(l.Theta) + ", phi " + FormatFloat(l.Phi) + "}";
}

std::string ConstantsText(UINT start, const float* data, UINT count) {
  // An empty name leaves only the argument list, which SetConstants puts after the call's own
  // name. A register is four floats, so a count of 2 prints 8 values.
  return Call("", {Number(start), data ? FormatFloats(data, static_cast<int>(count * 4)) : "NULL", Number(count)});
}

}  // namespace

// Direct3D 9's documented starting state, for a device with a depth buffer.
RecordingDevice::RecordingDevice(UINT backBufferWidth, UINT backBufferHeight) : caps{} {
  // Set so that the objects' GetDevice calls can answer this device; the destructor clears it
  // again.
  recorder.device = this;
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
  // kStages and kLights also bound the index checks of the texture, sampler and light calls, so
  // what the caps report and what those calls accept change together.
  caps.MaxTextureBlendStages = caps.MaxSimultaneousTextures = kStages;
  caps.MaxActiveLights = kLights;
  caps.MaxPrimitiveCount = caps.MaxVertexIndex = 0xFFFFFF;
  // One stream and, below, one render target: SetStreamSource and SetRenderTarget refuse any index
  // but 0.
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 255;
  caps.MaxVertexShaderConst = 256;
  caps.NumSimultaneousRTs = 1;

  // The fields follow D3DSURFACE_DESC: format, type, usage, pool, multisample type and quality,
  // width, height. The depth surface reuses the description with only format and usage changed, so
  // both surfaces have the back buffer's size.
  D3DSURFACE_DESC desc = {D3DFMT_X8R8G8B8, D3DRTYPE_SURFACE,    D3DUSAGE_RENDERTARGET,
                          D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
                          backBufferWidth, backBufferHeight};
  // The names of the device's own surfaces are fixed, not taken from NewName, so they read the
  // same in the log however many surfaces the program makes.
  backBuffer_ = recorder.Keep(std::make_unique<RecordingSurface>(recorder, "backbuffer", desc));
  desc.Format = D3DFMT_D24S8;
  desc.Usage = D3DUSAGE_DEPTHSTENCIL;
  depthStencil_ = recorder.Keep(std::make_unique<RecordingSurface>(recorder, "depthstencil", desc));
  renderTarget_ = backBuffer_;
  depthTarget_ = depthStencil_;
  presentParameters_ = {};
  presentParameters_.BackBufferWidth = backBufferWidth;
  presentParameters_.BackBufferHeight = backBufferHeight;
  presentParameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
  presentParameters_.EnableAutoDepthStencil = TRUE;
  presentParameters_.AutoDepthStencilFormat = D3DFMT_D24S8;
  viewport_ = {0, 0, backBufferWidth, backBufferHeight, 0.f, 1.f};

  auto& rs = renderStates_;
  // Depth testing starts on because this device has a depth buffer; without one, Direct3D 9 starts
  // with D3DZB_FALSE.
  rs[D3DRS_ZENABLE] = D3DZB_TRUE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Render states are DWORDs, so the float-valued ones hold the float's bits; a plain 1 here would
  // read back as a tiny number, not 1.0.
  rs[D3DRS_FOGEND] = FloatBits(1.f);
  rs[D3DRS_FOGDENSITY] = FloatBits(1.f);
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = 1;  // D3DSTENCILOP_KEEP
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_POINTSIZE] = FloatBits(1.f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  rs[D3DRS_COLORWRITEENABLE] = 0x0000000F;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

  for (DWORD stage = 0; stage < kStages; ++stage) {
    auto& ts = stageStates_[stage];
    // Only stage 0 is on: it multiplies texture and current colour and takes alpha from the
    // texture alone. The disabled colour operation at stage 1 ends the chain there.
    ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    ts[D3DTSS_TEXCOORDINDEX] = stage;
    ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    auto& ss = samplerStates_[stage];
    ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    ss[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (D3DLIGHT9& light : lights_) {
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.f, 1.f, 1.f, 0.f};
    light.Direction = {0.f, 0.f, 1.f};
  }
}

RecordingDevice::~RecordingDevice() {
  // Objects answer GetDevice from this pointer, so it must not outlive the device.
  recorder.device = nullptr;
}

D3DMATRIX RecordingDevice::Transform(D3DTRANSFORMSTATETYPE state) const {
  // Looking up with find leaves the map unchanged and lets a state that was never set read as
  // identity instead of a zero matrix.
  auto found = transforms_.find(state);
  return found == transforms_.end() ? Identity() : found->second;
}

D3DLIGHT9 RecordingDevice::Light(DWORD index) const {
  return index < kLights ? lights_[index] : D3DLIGHT9{};
}
bool RecordingDevice::LightEnabled(DWORD index) const {
  return index < kLights && lightEnabled_[index];
}

// Hands out a bound object the way COM getters do: the caller gets its own reference and must
// release it. A null object is a valid answer, meaning nothing is bound, and returns D3D_OK with
// *out null.
template <typename T>
HRESULT RecordingDevice::Answer(T** out, T* object) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = object;
  if (object) object->AddRef();
  return D3D_OK;
}

// Every creation: log the call with the new object's name, or "-> failed" when the
// arguments cannot make one.
template <typename Interface, typename MakeObject>
HRESULT RecordingDevice::Make(const std::string& call, bool valid, Interface** out, MakeObject make) {
  // A refused call makes nothing: make has not run, so no name is used up and the next object gets
  // the next number, and *out is left as it was.
  if (!out || !valid) {
    Log(call + " -> failed");
    return D3DERR_INVALIDCALL;
  }
  // The object must exist before the log line is written, as its name ends that line, for example
  // "CreateTexture(...) -> texture#1". It starts with one reference, which becomes the caller's,
  // so no AddRef follows; the recorder keeps the memory whatever the caller releases.
  auto* object = recorder.Keep(make());
  Log(call + " -> " + object->Name());
  *out = object;
  return D3D_OK;
}

// ---- IUnknown ------------------------------------------------------------------------
HRESULT RecordingDevice::QueryInterface(REFIID riid, void** ppvObject) {
  // The one interface that can be had from here; the request passes to the factory unchanged. Any
  // other gets a null pointer and E_NOINTERFACE, and this method logs nothing itself.
  if (riid == IID_IObjectFactory) return factory.QueryInterface(riid, ppvObject);
  if (ppvObject) *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// ---- Device and presentation ---------------------------------------------------------
HRESULT RecordingDevice::TestCooperativeLevel() {
  Log("TestCooperativeLevel()");
  return D3D_OK;
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D9** ppD3D9) {
  Log("GetDirect3D()");
  // This device has no IDirect3D9 to give, so the call fails with the pointer cleared.
  if (ppD3D9) *ppD3D9 = nullptr;
  return D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
  Log("GetDeviceCaps()");
  if (!pCaps) return D3DERR_INVALIDCALL;
  *pCaps = caps;
  return D3D_OK;
}

HRESULT RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
  Log("GetCreationParameters()");
  if (!pParameters) return D3DERR_INVALIDCALL;
  *pParameters = {0, caps.DeviceType, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING};
  return D3D_OK;
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  if (!pPresentationParameters) {
    Log("Reset(NULL)");
    return D3DERR_INVALIDCALL;
  }
  // Only the new size is logged, as in "Reset(800x600)", while the whole structure is kept.
  Log(Call("Reset", {Number(pPresentationParameters->BackBufferWidth) + "x" +
                     Number(pPresentationParameters->BackBufferHeight)}));
  presentParameters_ = *pPresentationParameters;
  return D3D_OK;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  Log("Present()");
  // Presenting inside a scene is noted, but it still counts as a frame and succeeds.
  if (recorder.inScene) recorder.NoteMisuse("Present() inside BeginScene/EndScene");
  ++framesPresented_;
  return D3D_OK;
}

HRESULT RecordingDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                                       IDirect3DSurface9** ppBackBuffer) {
  Log(Call("GetBackBuffer", {Number(iSwapChain), Number(iBackBuffer)}));
  // Both indices are only logged, as there is one back buffer. Naming the type lets the pointer
  // convert to the interface instead of taking part in deduction.
  return Answer<IDirect3DSurface9>(ppBackBuffer, backBuffer_);
}

// ---- Resources -----------------------------------------------------------------------
HRESULT RecordingDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                       D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE*) {
  std::string call = Call("CreateTexture", {Number(Width), Number(Height), Number(Levels), UsageFlags(Usage),
                                            FormatName(Format), PoolName(Pool)});
  // A texture needs both sides above zero. The lambda captures locals by reference, which holds
  // because Make runs it before returning and does not keep it.
  return Make(call, Width > 0 && Height > 0, ppTexture, [&] {
    return std::make_unique<RecordingTexture>(recorder, recorder.NewName("texture"), Width, Height, Levels, Usage,
                                              Format, Pool);
  });
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                            IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*) {
  std::string call = Call("CreateVertexBuffer", {Number(Length), UsageFlags(Usage), FvfFlags(FVF), PoolName(Pool)});
  D3DVERTEXBUFFER_DESC desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage, Pool, Length, FVF};
  return Make(call, Length > 0, ppVertexBuffer, [&] {
    return std::make_unique<RecordingVertexBuffer>(recorder, recorder.NewName("vertexbuffer"), desc);
  });
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                           IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*) {
  std::string call = Call("CreateIndexBuffer", {Number(Length), UsageFlags(Usage), FormatName(Format), PoolName(Pool)});
  D3DINDEXBUFFER_DESC desc = {Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length};
  return Make(call, Length > 0, ppIndexBuffer,
              [&] { return std::make_unique<RecordingIndexBuffer>(recorder, recorder.NewName("indexbuffer"), desc); });
}

HRESULT RecordingDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                   D3DMULTISAMPLE_TYPE MultiSample, DWORD, BOOL Discard,
                                                   IDirect3DSurface9** ppSurface, HANDLE*) {
  std::string call = Call("CreateDepthStencilSurface", {Number(Width), Number(Height), FormatName(Format),
                                                        Number(MultiSample), FormatBool(Discard)});
  D3DSURFACE_DESC desc = {Format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, MultiSample, 0, Width,
                          Height};
  // Sizes and formats are not checked, so only a null ppSurface makes this fail.
  return Make(call, true, ppSurface,
              [&] { return std::make_unique<RecordingSurface>(recorder, recorder.NewName("depthsurface"), desc); });
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                     IDirect3DSurface9** ppSurface, HANDLE*) {
  std::string call =
      Call("CreateOffscreenPlainSurface", {Number(Width), Number(Height), FormatName(Format), PoolName(Pool)});
  D3DSURFACE_DESC desc = {Format, D3DRTYPE_SURFACE, 0, Pool, D3DMULTISAMPLE_NONE, 0, Width, Height};
  return Make(call, true, ppSurface,
              [&] { return std::make_unique<RecordingSurface>(recorder, recorder.NewName("surface"), desc); });
}

HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  Log(Call("GetRenderTargetData", {recorder.NameOf(pRenderTarget), recorder.NameOf(pDestSurface)}));
  // The recorder finds the object behind each interface pointer by its address, and the cast drops
  // anything that is not a recording surface; a null result then fails below.
  auto* from = dynamic_cast<RecordingSurface*>(static_cast<RecordedObject*>(recorder.Find(pRenderTarget)));
  auto* to = dynamic_cast<RecordingSurface*>(static_cast<RecordedObject*>(recorder.Find(pDestSurface)));
  // The pixels are copied whole, so both stores must have the same size; otherwise the assignment
  // would change the size of the destination's store.
  if (!from || !to || from->Pixels().size() != to->Pixels().size()) return D3DERR_INVALIDCALL;
  to->Pixels() = from->Pixels();
  return D3D_OK;
}

// ---- Render targets ------------------------------------------------------------------
HRESULT RecordingDevice::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
  Log(Call("SetRenderTarget", {Number(RenderTargetIndex), recorder.NameOf(pRenderTarget)}));
  if (RenderTargetIndex != 0 || !pRenderTarget) return D3DERR_INVALIDCALL;
  renderTarget_ = pRenderTarget;
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
  Log(Call("GetRenderTarget", {Number(RenderTargetIndex)}));
  if (RenderTargetIndex != 0) return D3DERR_NOTFOUND;
  return Answer(ppRenderTarget, renderTarget_);
}

HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
  Log(Call("SetDepthStencilSurface", {recorder.NameOf(pNewZStencil)}));
  // Null is allowed and means no depth buffer; GetDepthStencilSurface then answers
  // D3DERR_NOTFOUND.
  depthTarget_ = pNewZStencil;
  return D3D_OK;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
  Log("GetDepthStencilSurface()");
  if (!depthTarget_) {
    if (ppZStencilSurface) *ppZStencilSurface = nullptr;
    return D3DERR_NOTFOUND;
  }
  return Answer(ppZStencilSurface, depthTarget_);
}

// ---- Scenes and clearing -------------------------------------------------------------
HRESULT RecordingDevice::BeginScene() {
  Log("BeginScene()");
  // Scenes do not nest. The flag may also have been set by a render-to-surface object, since its
  // scene is a device scene too. The second BeginScene is refused and the first scene stays open.
  if (recorder.inScene) {
    recorder.NoteMisuse("BeginScene() inside BeginScene/EndScene");
    return D3DERR_INVALIDCALL;
  }
  recorder.inScene = true;
  return D3D_OK;
}

HRESULT RecordingDevice::EndScene() {
  Log("EndScene()");
  if (!recorder.inScene) {
    recorder.NoteMisuse("EndScene() without BeginScene");
    return D3DERR_INVALIDCALL;
  }
  recorder.inScene = false;
  // Reached only when a scene was open, so a stray EndScene does not raise the total, which
  // render-to-surface scenes also add to.
  ++recorder.scenesEnded;
  return D3D_OK;
}

HRESULT RecordingDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                               DWORD Stencil) {
  // Nothing is filled: the surfaces' pixels stay as they were, and the rectangles appear only as
  // "rects" or "NULL".
  Log(Call("Clear", {Number(Count), pRects ? "rects" : "NULL", ClearFlags(Flags), FormatColor(Color), FormatFloat(Z),
                     Number(Stencil)}));
  return D3D_OK;
}

// ---- Fixed-function state ------------------------------------------------------------
HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  Log(Call("SetTransform", {TransformName(State), pMatrix ? FormatMatrix(*pMatrix) : "NULL"}));
  if (!pMatrix) return D3DERR_INVALIDCALL;
  transforms_[State] = *pMatrix;
  return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
  Log(Call("GetTransform", {TransformName(State)}));
  if (!pMatrix) return D3DERR_INVALIDCALL;
  *pMatrix = Transform(State);
  return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
  // A null viewport takes its own branch because the log line below reads the viewport's fields.
  if (!pViewport) {
    Log("SetViewport(NULL)");
    return D3DERR_INVALIDCALL;
  }
  Log(Call("SetViewport", {Number(pViewport->X), Number(pViewport->Y), Number(pViewport->Width),
                           Number(pViewport->Height), FormatFloat(pViewport->MinZ), FormatFloat(pViewport->MaxZ)}));
  viewport_ = *pViewport;
  return D3D_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* pViewport) {
  Log("GetViewport()");
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = viewport_;
  return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
  Log(Call("SetMaterial", {pMaterial ? MaterialText(*pMaterial) : "NULL"}));
  if (!pMaterial) return D3DERR_INVALIDCALL;
  material_ = *pMaterial;
  return D3D_OK;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9* pMaterial) {
  Log("GetMaterial()");
  if (!pMaterial) return D3DERR_INVALIDCALL;
  *pMaterial = material_;
  return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
  Log(Call("SetLight", {Number(Index), pLight ? LightText(*pLight) : "NULL"}));
  if (!pLight || Index >= kLights) return D3DERR_INVALIDCALL;
  lights_[Index] = *pLight;
  return D3D_OK;
}

HRESULT RecordingDevice::GetLight(DWORD Index, D3DLIGHT9* pLight) {
  Log(Call("GetLight", {Number(Index)}));
  if (!pLight || Index >= kLights) return D3DERR_INVALIDCALL;
  *pLight = lights_[Index];
  return D3D_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD Index, BOOL Enable) {
  Log(Call("LightEnable", {Number(Index), FormatBool(Enable)}));
  if (Index >= kLights) return D3DERR_INVALIDCALL;
  // Any nonzero BOOL turns the light on and is stored as true, so GetLightEnable answers 1 even
  // after LightEnable(0, 5).
  lightEnabled_[Index] = Enable != FALSE;
  return D3D_OK;
}

HRESULT RecordingDevice::GetLightEnable(DWORD Index, BOOL* pEnable) {
  Log(Call("GetLightEnable", {Number(Index)}));
  if (!pEnable || Index >= kLights) return D3DERR_INVALIDCALL;
  *pEnable = lightEnabled_[Index];
  return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  // The state goes along with the value because the number's meaning depends on it: 1 is TRUE for
  // D3DRS_LIGHTING but D3DBLEND_ZERO for D3DRS_SRCBLEND. Logging before the range check keeps
  // refused calls in the log.
  Log(Call("SetRenderState", {RenderStateName(State), RenderStateValue(State, Value)}));
  if (State >= D3D_MAX_RENDER_STATE) return D3DERR_INVALIDCALL;
  renderStates_[State] = Value;
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  Log(Call("GetRenderState", {RenderStateName(State)}));
  if (!pValue || State >= D3D_MAX_RENDER_STATE) return D3DERR_INVALIDCALL;
  *pValue = renderStates_[State];
  return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  // NameOf looks the object up by address. A base-texture pointer has the same address as the
  // texture interface it was registered under, as these interfaces use single inheritance.
  Log(Call("SetTexture", {Number(Stage), recorder.NameOf(pTexture)}));
  if (Stage >= kStages) return D3DERR_INVALIDCALL;
  // Null unbinds the stage, and GetTexture then answers null with D3D_OK.
  textures_[Stage] = pTexture;
  return D3D_OK;
}

HRESULT RecordingDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
  Log(Call("GetTexture", {Number(Stage)}));
  if (Stage >= kStages) return D3DERR_INVALIDCALL;
  return Answer(ppTexture, textures_[Stage]);
}

HRESULT RecordingDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
  Log(Call("SetTextureStageState", {Number(Stage), TextureStageStateName(Type), TextureStageStateValue(Type, Value)}));
  // Both numbers index the table, so both are checked before the value is stored.
  if (Stage >= kStages || Type >= kStageStates) return D3DERR_INVALIDCALL;
  stageStates_[Stage][Type] = Value;
  return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
  Log(Call("GetTextureStageState", {Number(Stage), TextureStageStateName(Type)}));
  if (!pValue || Stage >= kStages || Type >= kStageStates) return D3DERR_INVALIDCALL;
  *pValue = stageStates_[Stage][Type];
  return D3D_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  Log(Call("SetSamplerState", {Number(Sampler), SamplerStateName(Type), SamplerStateValue(Type, Value)}));
  if (Sampler >= kStages || Type >= kSamplerStates) return D3DERR_INVALIDCALL;
  samplerStates_[Sampler][Type] = Value;
  return D3D_OK;
}

HRESULT RecordingDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
  Log(Call("GetSamplerState", {Number(Sampler), SamplerStateName(Type)}));
  if (!pValue || Sampler >= kStages || Type >= kSamplerStates) return D3DERR_INVALIDCALL;
  *pValue = samplerStates_[Sampler][Type];
  return D3D_OK;
}

// ---- Drawing -------------------------------------------------------------------------
HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  Log(Call("DrawPrimitive", {PrimitiveName(PrimitiveType), Number(StartVertex), Number(PrimitiveCount)}));
  // A draw outside a scene is noted as a misuse but still returns D3D_OK, unlike a nested
  // BeginScene, so the program under test carries on.
  recorder.CheckDrawInScene("DrawPrimitive");
  return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                              UINT NumVertices, UINT StartIndex, UINT PrimitiveCount) {
  // BaseVertexIndex is signed and may be negative, so it does not go through Number, which would
  // print -1 as 4294967295.
  Log(Call("DrawIndexedPrimitive",
           {PrimitiveName(PrimitiveType), std::to_string(BaseVertexIndex), Number(MinVertexIndex), Number(NumVertices),
            Number(StartIndex), Number(PrimitiveCount)}));
  recorder.CheckDrawInScene("DrawIndexedPrimitive");
  return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void*,
                                         UINT VertexStreamZeroStride) {
  // The vertex data is neither read nor logged, only its stride.
  Log(Call("DrawPrimitiveUP", {PrimitiveName(PrimitiveType), Number(PrimitiveCount), Number(VertexStreamZeroStride)}));
  recorder.CheckDrawInScene("DrawPrimitiveUP");
  return D3D_OK;
}

HRESULT RecordingDevice::SetFVF(DWORD FVF) {
  Log(Call("SetFVF", {FvfFlags(FVF)}));
  fvf_ = FVF;
  return D3D_OK;
}

HRESULT RecordingDevice::GetFVF(DWORD* pFVF) {
  Log("GetFVF()");
  if (!pFVF) return D3DERR_INVALIDCALL;
  *pFVF = fvf_;
  return D3D_OK;
}

HRESULT RecordingDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                         UINT Stride) {
  Log(Call("SetStreamSource",
           {Number(StreamNumber), recorder.NameOf(pStreamData), Number(OffsetInBytes), Number(Stride)}));
  // Only stream 0 exists, matching MaxStreams in the caps; buffer, offset and stride are replaced
  // together.
  if (StreamNumber != 0) return D3DERR_INVALIDCALL;
  streamSource_ = pStreamData;
  streamOffset_ = OffsetInBytes;
  streamStride_ = Stride;
  return D3D_OK;
}

HRESULT RecordingDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                         UINT* pStride) {
  Log(Call("GetStreamSource", {Number(StreamNumber)}));
  if (StreamNumber != 0 || !pOffsetInBytes || !pStride) return D3DERR_INVALIDCALL;
  *pOffsetInBytes = streamOffset_;
  *pStride = streamStride_;
  return Answer(ppStreamData, streamSource_);
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  Log(Call("SetIndices", {recorder.NameOf(pIndexData)}));
  indices_ = pIndexData;
  return D3D_OK;
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
  Log("GetIndices()");
  // After SetIndices(NULL) this answers null with D3D_OK.
  return Answer(ppIndexData, indices_);
}

// ---- Programmable stages -------------------------------------------------------------
template <typename Interface>
HRESULT RecordingDevice::CreateShader(const char* call, const char* kind, const DWORD* function, Interface** out) {
  // The function pointer is read as null-terminated text, not as compiled shader tokens, so what
  // is passed in must end with a zero byte. Null becomes an empty source, and the call is logged
  // as, for example, "CreateVertexShader(0 characters) -> failed".
  std::string source = function ? reinterpret_cast<const char*>(function) : "";
  return Make(Call(call, {Number(static_cast<UINT>(source.size())) + " characters"}), function != nullptr, out,
              [&] { return std::make_unique<RecordingShader<Interface>>(recorder, recorder.NewName(kind), source); });
}

HRESULT RecordingDevice::SetConstants(const char* call, std::vector<float>& registers, UINT start, const float* data,
                                      UINT count) {
  Log(call + ConstantsText(start, data, count));
  // A register is four floats: start 4 with count 2 needs (4 + 2) * 4 = 24 floats, and the copy
  // puts 8 floats, 32 bytes, at index 16. A range past the end is refused whole, so nothing is
  // partly written.
  if (!data || (start + count) * 4 > registers.size()) return D3DERR_INVALIDCALL;
  std::memcpy(&registers[start * 4], data, count * 4 * sizeof(float));
  return D3D_OK;
}

HRESULT RecordingDevice::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
  // The kind gives each shader type its own numbering, so vertexshader#1 and pixelshader#1 can
  // both exist.
  return CreateShader("CreateVertexShader", "vertexshader", pFunction, ppShader);
}

HRESULT RecordingDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
  Log(Call("SetVertexShader", {recorder.NameOf(pShader)}));
  vertexShader_ = pShader;
  return D3D_OK;
}

HRESULT RecordingDevice::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  Log("GetVertexShader()");
  return Answer(ppShader, vertexShader_);
}

HRESULT RecordingDevice::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  // Vertex and pixel constants share SetConstants but fill separate registers, so setting register
  // 0 of one leaves register 0 of the other alone.
  return SetConstants("SetVertexShaderConstantF", vertexConstants_, StartRegister, pConstantData, Vector4fCount);
}

HRESULT RecordingDevice::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
  return CreateShader("CreatePixelShader", "pixelshader", pFunction, ppShader);
}

HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
  Log(Call("SetPixelShader", {recorder.NameOf(pShader)}));
  // Null is accepted, as for the vertex shader, and returns that stage to the fixed-function
  // pipeline; GetPixelShader then answers null with D3D_OK.
  pixelShader_ = pShader;
  return D3D_OK;
}

HRESULT RecordingDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  Log("GetPixelShader()");
  return Answer(ppShader, pixelShader_);
}

HRESULT RecordingDevice::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return SetConstants("SetPixelShaderConstantF", pixelConstants_, StartRegister, pConstantData, Vector4fCount);
}
