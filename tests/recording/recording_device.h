// recording_device.h — an IDirect3DDevice9 for tests: it draws nothing, logs every call
// in readable form and keeps the state a real device would.
//
// Use:
//   RecordingDevice device;                       // 1024 x 768 back buffer
//   RunTheCode(&device);                          // D3DX creations come here too
//   EXPECT_TRUE(device.log.Contains("SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)"));
//   EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), D3DCULL_CCW);   // what it left
//   EXPECT_EQ(device.TextureName(0), "hrk.png");
//
// Device calls log as "Call(args)", object calls as "name.Call(args)", D3DX creations as
// "D3DXCreate...(args) -> name" (recording_factory.h says how to make content fail).
// Enumerations print as names, floats and matrices as value_names.h prints them, so a test
// writes its expected line with the same helpers. State starts at Direct3D 9's
// documented defaults. Objects outlive their last Release (Misuses() lists any call
// made on them afterwards); LiveObjects() lists what is still referenced. Draws outside
// BeginScene/EndScene (the device's or a render-to-surface's, a mesh's DrawSubset too) and
// unpaired scenes are misuses too.
//
// Not a renderer: no pixel is produced, no shader runs, Present only counts frames.
// Binding an object (SetTexture, SetStreamSource...) takes no reference on it.
#pragma once

#include <d3dx9.h>

#include <array>
#include <map>

#include "recorder.h"
#include "recording_factory.h"

// A forward declaration is enough because this header only holds pointers to the class.
class RecordingSurface;

// State is split in two. What is set or bound on the device lives in the private fields below,
// while the log, the misuse notes, the object list and the scene flag live in recorder, which the
// factory and the recorded objects are built on too. That sharing lets a mesh draw and a device
// draw be judged against the same scene.
class RecordingDevice final : public IDirect3DDevice9 {
 public:
  explicit RecordingDevice(UINT backBufferWidth = 1024, UINT backBufferHeight = 768);
  ~RecordingDevice() override;
  // Not copyable: log is a reference to this object's own recorder and factory is built on it, so
  // a copied log would keep writing into the source device.
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  // Must stay declared before log and factory. Members are initialized in declaration order and
  // both bind to recorder; destruction runs backwards, so recorder also outlives them.
  Recorder recorder;
  // An alias, not a second list: device.log and device.recorder.log are the same lines.
  CallLog& log = recorder.log;
  // Built on the same recorder, so D3DX creations and device calls land in one log in the order
  // they happened.
  RecordingFactory factory{recorder};
  D3DCAPS9 caps;  // what GetDeviceCaps answers: a HAL with hardware T&L and 2.0 shaders

  // ---- What a test asks --------------------------------------------------------------
  DWORD RenderState(D3DRENDERSTATETYPE state) const { return renderStates_[state]; }
  // Returned by value, so the result is a snapshot that later SetTransform calls leave alone.
  D3DMATRIX Transform(D3DTRANSFORMSTATETYPE state) const;
  // Hands out the bare pointer without adding a reference, so a test must not Release it. The
  // stage is not range checked and has to be below kStages.
  IDirect3DBaseTexture9* Texture(DWORD stage) const { return textures_[stage]; }
  std::string TextureName(DWORD stage) const { return recorder.NameOf(textures_[stage]); }
  // Both indexes go straight into the table unchecked: stage 0 to 7, type below kStageStates.
  DWORD TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return stageStates_[stage][type]; }
  DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const { return samplerStates_[sampler][type]; }
  DWORD Fvf() const { return fvf_; }
  std::string StreamSourceName() const { return recorder.NameOf(streamSource_); }
  const D3DMATERIAL9& Material() const { return material_; }
  D3DLIGHT9 Light(DWORD index) const;
  bool LightEnabled(DWORD index) const;
  std::string RenderTargetName() const { return recorder.NameOf(renderTarget_); }
  // Asks the recorder and not a device field, because a render-to-surface can open a scene as
  // well.
  bool InScene() const { return recorder.inScene; }
  int ScenesEnded() const { return recorder.scenesEnded; }
  int FramesPresented() const { return framesPresented_; }
  // A reference into the recorder: it dies with the device, and it shows misuses noted after the
  // call. LiveObjects returns a copy instead.
  const std::vector<std::string>& Misuses() const { return recorder.Misuses(); }
  std::vector<std::string> LiveObjects() const { return recorder.LiveObjects(); }

  // The newest object of that name still in memory (released or not), or null.
  template <typename T>
  T* Find(const std::string& name) const {
    // The cast also gives null when the newest object of that name is of another type; older
    // objects with the name are not tried. No reference is added to the result.
    return dynamic_cast<T*>(recorder.Newest(name));
  }

  // ---- IUnknown ----------------------------------------------------------------------
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override { return ++references_; }
  // Stops at zero, since one Release too many would wrap the unsigned count to 4294967295.
  // Reaching zero deletes nothing: the device belongs to whoever declared it, usually a test's
  // stack frame.
  ULONG Release() override { return references_ > 0 ? --references_ : 0; }

  // ---- IDirect3DDevice9 --------------------------------------------------------------
  HRESULT TestCooperativeLevel() override;
  HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const void* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                        IDirect3DSurface9** ppBackBuffer) override;
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                    HANDLE* pSharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
  HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
  HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
  HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) override;
  HRESULT LightEnable(DWORD Index, BOOL Enable) override;
  HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                               UINT NumVertices, UINT StartIndex, UINT PrimitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                          UINT VertexStreamZeroStride) override;
  HRESULT SetFVF(DWORD FVF) override;
  HRESULT GetFVF(DWORD* pFVF) override;
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                          UINT Stride) override;
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                          UINT* pStride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
  // Vector4fCount counts registers of four floats, not floats: a count of 2 reads 8 floats from
  // pConstantData.
  HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;

  // Register r starts at float 4 * r, so the x of register 3 is element 12. The pointer leads into
  // the device's own vector and must not be used after the device is gone.
  const float* VertexShaderConstants() const { return vertexConstants_.data(); }  // 256 x 4
  const float* PixelShaderConstants() const { return pixelConstants_.data(); }    // 32 x 4

 private:
  // Sizes the texture, stage-state and sampler-state tables alike, so a sampler index has the same
  // 0 to 7 range as a stage.
  static constexpr int kStages = 8;
  // The enumeration value is the index. The highest one, D3DTSS_CONSTANT, is 32, which takes 33
  // slots; slot 0 goes unused because the enumeration starts at 1.
  static constexpr int kStageStates = 33;
  // Sized the same way: D3DSAMP_DMAPOFFSET is 13, so 14 slots are needed.
  static constexpr int kSamplerStates = 14;
  static constexpr int kLights = 8;

  void Log(std::string line) { recorder.log.Add(std::move(line)); }
  template <typename T>
  static HRESULT Answer(T** out, T* object);  // hands out object with a reference
  template <typename Interface, typename MakeObject>
  HRESULT Make(const std::string& call, bool valid, Interface** out, MakeObject make);
  template <typename Interface>
  HRESULT CreateShader(const char* call, const char* kind, const DWORD* function, Interface** out);
  // The register file comes in by reference, so one body can serve both vertexConstants_ and
  // pixelConstants_.
  HRESULT SetConstants(const char* call, std::vector<float>& registers, UINT start, const float* data, UINT count);

  // Starts at one for the creator's own reference, as a COM object does when it is handed out.
  ULONG references_ = 1;
  // These four surface pointers have no initializer here, so the constructor has to set them
  // before anything reads them.
  RecordingSurface* backBuffer_;
  RecordingSurface* depthStencil_;
  // The current targets are plain interface pointers, unlike the two above, because
  // SetRenderTarget and SetDepthStencilSurface accept whatever surface the caller passes.
  IDirect3DSurface9* renderTarget_;
  IDirect3DSurface9* depthTarget_;
  D3DPRESENT_PARAMETERS presentParameters_;
  // Indexed directly by the state's enumeration value. The braces only zero the table; defaults
  // that are not zero, such as D3DCULL_CCW (3) for D3DRS_CULLMODE, have to be written over it.
  std::array<DWORD, D3D_MAX_RENDER_STATE> renderStates_{};
  // A map because the keys are sparse: D3DTS_VIEW is 2 while D3DTS_WORLD is 256, and world
  // matrices run up to 511.
  std::map<D3DTRANSFORMSTATETYPE, D3DMATRIX> transforms_;
  // Null means that no texture is bound to the stage. The pointers are borrowed, so they keep
  // nothing alive.
  std::array<IDirect3DBaseTexture9*, kStages> textures_{};
  std::array<std::array<DWORD, kStageStates>, kStages> stageStates_{};
  std::array<std::array<DWORD, kSamplerStates>, kStages> samplerStates_{};
  D3DVIEWPORT9 viewport_;
  D3DMATERIAL9 material_{};
  // Light and lightEnabled_ entries share an index but are separate, so a light's description can
  // be kept while it is switched off.
  std::array<D3DLIGHT9, kLights> lights_{};
  std::array<bool, kLights> lightEnabled_{};
  DWORD fvf_ = 0;
  // One buffer, one offset and one stride: there is room for a single stream's binding.
  IDirect3DVertexBuffer9* streamSource_ = nullptr;
  UINT streamOffset_ = 0, streamStride_ = 0;
  IDirect3DIndexBuffer9* indices_ = nullptr;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
  // Room for 256 registers of four floats, 1024 zeros in all. The parentheses matter: braces
  // around the size would build a vector holding one float of value 1024.
  std::vector<float> vertexConstants_ = std::vector<float>(256 * 4);
  std::vector<float> pixelConstants_ = std::vector<float>(32 * 4);
  int framesPresented_ = 0;
};
