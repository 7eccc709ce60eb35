// device.h — IDirect3DDevice9 on an OpenGL 3.3 core (or ES 3.0 class) context.
//
// Use: Direct3D9's CreateDevice makes it on the window whose GL context is current. The
// device draws into its own back-buffer framebuffer and Present draws that picture into
// the window (picture_quad.h), scaled with its aspect kept. Every Direct3D state starts
// at its documented default and keeps its value until set again; draws go through the
// generated fixed-function programs (fixed_function.h) or the set shader pair; GL state
// is shadowed (gl_state_cache.h), so a call that changes nothing sends nothing to the GL.
// Its methods are split by subject: device.cpp (life, scenes, present), device_settings.cpp
// (Set*/Get*), device_resources.cpp (Create*, targets, readback), device_draw.cpp (draws,
// Clear), device_readback.cpp (asynchronous back-buffer readback). It serves one thread
// and one swap chain; no queries, state blocks or cube maps.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "device_child.h"
#include "draw_profile.h"
#include "fixed_function/device_program.h"
#include "fixed_function/device_state.h"
#include "gl/fragment_counter.h"
#include "gl/gl_api.h"
#include "gl/gl_state_cache.h"
#include "gl/picture_quad.h"
#include "program_cache.h"

class CalmPass;
class GlTexture;
class GlSurface;
class GlVertexBuffer;
class GlIndexBuffer;

class GlDevice final : public IDirect3DDevice9 {
 public:
  GlDevice(IDirect3D9* direct3d, HWND window, D3DDEVTYPE type, DWORD behaviorFlags);
  // Creates the GL objects and the back buffer; fails with D3DERR_INVALIDCALL for
  // parameters we cannot serve.
  HRESULT Initialize(D3DPRESENT_PARAMETERS& parameters);

  // IUnknown.
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Device and presentation.
  HRESULT TestCooperativeLevel() override;
  HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const void* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                        IDirect3DSurface9** ppBackBuffer) override;

  // Resources.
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

  // Render targets.
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;

  // Scenes and clearing.
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;

  // Fixed-function state.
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

  // Drawing.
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

  // Programmable stages.
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;

  // For the device's own objects.
  GlStateCache& Cache() { return cache_; }
  void RegisterChild(const void* child, ChildKind kind);
  void UnregisterChild(const void* child);
  // The device's object behind `pointer`, or null when it is not a live one of ours.
  template <typename T, typename I>
  T* Find(I* pointer, ChildKind kind) const {
    if (!pointer) return nullptr;
    auto found = children_.find(static_cast<const void*>(pointer));
    return found != children_.end() && found->second == kind ? static_cast<T*>(pointer) : nullptr;
  }
  uint64_t NextSerial() { return ++serial_; }
  // A reusable buffer for format conversions.
  std::vector<uint8_t>& Scratch() { return scratch_; }
  // Makes the vertex array current, for index buffer uploads.
  void BindVertexArray() { cache_.BindVertexArray(vertexArray_); }
  void ForgetShader(uint64_t serial);
  void SetDrawingSuppressed(bool suppressed) { drawingSuppressed_ = suppressed; }
  // The fragments the draws wrote and the texture taps they made since the first call.
  FragmentTotals FragmentsWritten();
  // The draw profile (draw_profile.h) of what is drawn from BeginDrawProfile to
  // FinishDrawProfile, which returns its record.
  void BeginDrawProfile();
  DrawProfileRecord FinishDrawProfile();
  // What the draws to come are, for the draw profile (an effect's pass); null for none.
  void SetDrawLabel(const char* label) { drawLabel_ = label; }
  // Asynchronous back-buffer readback (device_readback.cpp): at most two copies in
  // flight, finished oldest first.
  bool BeginBackBufferReadback();
  bool FinishBackBufferReadback(UINT& width, UINT& height, std::vector<uint8_t>& bgra);
  // A copy of the back buffer kept aside and put back (device_kept_frame.cpp).
  bool KeepBackBuffer();
  bool RestoreBackBuffer();
  // -calm's limiter on the back buffer as drawn (device_calm.cpp, calm/calm_pass.h).
  bool CalmBackBuffer(double seconds);
  const std::string& ShaderCompileLog() const { return shaderCompileLog_; }
  // Samples a pixel of every colour and depth buffer the device makes; 0 for one.
  GLsizei Samples() const { return samples_; }
  // A surface bound framebuffers or changed output switches behind the device's back.
  void FramebufferBindingsChanged() { framebufferDirty_ = outputDirty_ = true; }
  // Tells the device a GL texture or buffer is being deleted, so that a later object
  // given the same name is bound afresh.
  void ForgetTexture(GLuint name) { cache_.ForgetTexture(name); }
  void ForgetBuffer(GLuint name) {
    cache_.ForgetBuffer(name);
    if (layoutBuffer_ == name) layoutFvf_ = 0xffffffff;
  }

 private:
  ~GlDevice();
  void Destroy();
  void UnbindResources();
  void DropBindings();
  HRESULT CreateBackBuffer(const D3DPRESENT_PARAMETERS& parameters);
  void RestoreDefaults();
  void InvalidateAll();
  void DeleteReadbacks();
  void ResolveSampledTargets();
  // Draws a single-sample picture into the bound draw framebuffer (picture_quad.h) and
  // marks what the quad changed as the device's to set again.
  void DrawPicture(GLuint texture, const PictureArea& area, bool flipRows, bool smooth);
  // What a draw that PrepareDraw stopped returns: a failure only for an incomplete framebuffer.
  HRESULT NotDrawn() const { return drawingSuppressed_ || framebufferComplete_ ? D3D_OK : D3DERR_INVALIDCALL; }

  // Settings (device_settings.cpp).
  template <typename Shader, typename Interface>
  HRESULT CreateShader(const DWORD* function, Interface** shader);
  template <typename T, typename Interface>
  HRESULT BindChild(T*& bound, Interface* pointer, ChildKind kind);
  template <size_t Registers>
  HRESULT SetConstants(std::array<std::array<float, 4>, Registers>& registers, UINT& used, UniformGroup group,
                       UINT start, const float* data, UINT count);

  // Drawing (device_draw.cpp).
  bool PrepareDraw();
  void ApplyFramebuffer();
  void ApplyOutputStates();
  void ApplyTextures();
  bool ApplyProgram();
  void ApplyVertexLayout(GLuint buffer, size_t offset, UINT stride);
  void ApplyIndexBuffer();
  bool SurelyOffscreen(D3DPRIMITIVETYPE type, size_t first, UINT stride, UINT count);
  // Around each draw (and clear, and Present) when fragments are counted or profiled.
  void BeginMeasure(int taps);
  void EndMeasureDraw(D3DPRIMITIVETYPE type, UINT primitives);
  std::string TextureLabels() const;

  IDirect3D9* direct3d_;
  HWND window_;
  D3DDEVTYPE type_;
  DWORD behaviorFlags_;
  ULONG references_ = 1;
  bool destroying_ = false;
  std::unordered_map<const void*, ChildKind> children_;
  uint64_t serial_ = 0;
  std::string shaderCompileLog_;  // of the last shader creation; empty when it compiled
  GLsizei samples_ = 0;           // forced multisampling (device_control.h), fixed at creation

  D3DPRESENT_PARAMETERS parameters_{};
  DeviceState state_;
  UniformValues uniforms_;
  GlStateCache cache_;
  ProgramCache programs_;
  DeviceProgram* program_ = nullptr;

  // Bindings, each holding its object.
  std::array<GlTexture*, kStageCount> textures_{};
  GlVertexBuffer* stream_ = nullptr;
  UINT streamOffset_ = 0, streamStride_ = 0;
  GlIndexBuffer* indices_ = nullptr;
  GlVertexShader* vertexShader_ = nullptr;
  GlPixelShader* pixelShader_ = nullptr;
  GlSurface* renderTarget_ = nullptr;
  GlSurface* depthStencil_ = nullptr;
  GlSurface* backBuffer_ = nullptr;
  GlSurface* autoDepthStencil_ = nullptr;
  GlSurface* keptFrame_ = nullptr;  // KeepBackBuffer's copy
  std::unique_ptr<CalmPass> calm_;  // made by the first CalmBackBuffer

  // What the last draw left, so the next sends only the differences.
  bool programDirty_ = true, outputDirty_ = true, framebufferDirty_ = true, viewportDirty_ = true;
  bool framebufferComplete_ = true;  // the render target's, as ApplyFramebuffer found it
  uint32_t samplerDirty_ = 0xff, textureDirty_ = 0xff;
  GLuint layoutBuffer_ = 0;
  size_t layoutOffset_ = 0;
  UINT layoutStride_ = 0;
  DWORD layoutFvf_ = 0xffffffff;
  uint32_t enabledAttributes_ = 0;

  GLuint vertexArray_ = 0;
  GLuint streamBuffer_ = 0;  // DrawPrimitiveUP's vertices
  size_t streamBufferSize_ = 0, streamBufferUsed_ = 0;
  std::array<GLuint, kStageCount> samplers_{};
  std::array<std::array<DWORD, kSamplerStateCount>, kStageCount> appliedSamplers_{};

  bool inScene_ = false;
  bool drawingSuppressed_ = false;
  std::unique_ptr<PictureQuad> pictureQuad_;    // made by the first DrawPicture
  std::unique_ptr<FragmentCounter> fragments_;  // made by the first FragmentsWritten
  std::unique_ptr<DrawProfile> profile_;
  const char* drawLabel_ = nullptr;
  struct Readback {
    GLuint buffer = 0;  // a GL_PIXEL_PACK_BUFFER
    UINT width = 0, height = 0;
    bool opaque = false;
    bool bgra = false;  // read as GL_BGRA rather than GL_RGBA
  };
  std::array<Readback, 2> readbacks_{};
  size_t readbacksBegun_ = 0, readbacksFinished_ = 0;
  std::vector<uint8_t> scratch_;
};

// GL's R, G, B, A bytes in Direct3D's B, G, R, A memory order; `opaque` makes alpha 0xff.
void CopyRgbaAsBgra(const uint8_t* rgba, uint8_t* bgra, size_t pixels, bool opaque);
