// The device's Set* and Get* calls: they record the value and mark what the next draw
// must send again; nothing reaches the GL here.
#include <algorithm>
#include <cstring>

#include "device.h"
#include "resources/shader.h"
#include "resources/texture.h"
#include "resources/vertex_buffer.h"

namespace {

// Keeps the device's settings and turns each change into a note of what it makes stale:
// programDirty_, outputDirty_, viewportDirty_, one bit of samplerDirty_, or a uniform group.
// Setters check their arguments before they write, so a refused call leaves the earlier setting in
// force, and many compare with the stored value first so that repeating it marks nothing. Getters
// read the same record back. Bound objects go through BindChild or SetTexture on the way in and
// HandOut on the way out, while shaders are compiled by CreateShader when they are created.
enum class RenderStateEffect { kNone, kProgram, kOutput, kLighting, kFog, kProgramAndFog, kPixel };

// Sorts a render state by what its change makes stale, for SetRenderState to act on. A state that
// falls to kNone is still stored and can be read back, but a change to it alone marks nothing, so
// a state that starts to influence drawing needs a case here.
RenderStateEffect EffectOf(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LOCALVIEWER:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    // The alpha comparison marks the program, while its reference value, D3DRS_ALPHAREF, sits with
    // the pixel uniforms below; fading by the reference value alone therefore does not mark the
    // program.
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
      return RenderStateEffect::kProgram;
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
      return RenderStateEffect::kOutput;
    case D3DRS_FOGTABLEMODE:  // picks the program and which rule the linear scale follows
      return RenderStateEffect::kProgramAndFog;
    case D3DRS_AMBIENT:
      return RenderStateEffect::kLighting;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
      return RenderStateEffect::kFog;
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF:
      return RenderStateEffect::kPixel;
    default:
      return RenderStateEffect::kNone;
  }
}

// D3DTSS_COLOROP to D3DTSS_ALPHAARG2 are consecutive enum values, the colour and alpha operations
// with two arguments each, so one range test covers all six. Other stage states are stored without
// marking the program.
bool ShapesProgram(D3DTEXTURESTAGESTATETYPE type) {
  return (type >= D3DTSS_COLOROP && type <= D3DTSS_ALPHAARG2) || type == D3DTSS_TEXCOORDINDEX ||
         type == D3DTSS_TEXTURETRANSFORMFLAGS;
}

// Follows the COM rule for getters: the caller receives a reference of its own and must release
// it. With nothing bound the result is null and still D3D_OK, so callers must test the pointer and
// not just the return code.
template <typename T>
HRESULT HandOut(T* object, T** out) {
  if (!out) return D3DERR_INVALIDCALL;
  if (object) object->AddRef();
  *out = object;
  return D3D_OK;
}

}  // namespace

// The DWORD pointer is read as characters, because callers pass program text here, as
// CompileProgram in the effect code does. The caller receives the reference the new object starts
// with, hence no AddRef; on failure *shader stays null.
template <typename Shader, typename Interface>
HRESULT GlDevice::CreateShader(const DWORD* function, Interface** shader) {
  if (!function || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  // Compiled now, so that a program that cannot compile fails here rather than at its
  // first draw; the caller learns why from LastShaderCompileLog.
  auto* created = new Shader(*this, reinterpret_cast<const char*>(function), NextSerial());
  // Emptied before the compile, so that what it holds afterwards comes from this program alone.
  shaderCompileLog_.clear();
  if (!created->Object({}, shaderCompileLog_)) {
    created->Release();
    return D3DERR_INVALIDCALL;
  }
  *shader = created;
  return D3D_OK;
}

// Shared by the vertex buffer, index buffer and shader setters. Find looks up the device's own
// object behind the interface pointer; a non-null pointer it cannot match is refused with the old
// binding kept, whereas null is a valid argument.
template <typename T, typename Interface>
HRESULT GlDevice::BindChild(T*& bound, Interface* pointer, ChildKind kind) {
  T* child = Find<T>(pointer, kind);
  if (pointer && !child) return D3DERR_INVALIDCALL;
  // Tested before Rebind changes the binding. A different shader calls for another program; a
  // different vertex or index buffer does not, so those kinds leave the flag alone.
  if (child != bound && (kind == ChildKind::kVertexShader || kind == ChildKind::kPixelShader)) programDirty_ = true;
  Rebind(bound, child);
  return D3D_OK;
}

// Registers is deduced from the array, so the same code bounds the vertex and the pixel constants
// by their own sizes. The group passed in must belong to the array passed in, or the wrong
// uniforms are marked.
template <size_t Registers>
HRESULT GlDevice::SetConstants(std::array<std::array<float, 4>, Registers>& registers, UINT& used, UniformGroup group,
                               UINT start, const float* data, UINT count) {
  // Testing count against the room left avoids the sum start + count, which could wrap in 32 bits.
  // If Registers were 256, start 250 would allow a count of 6 and refuse 7, and a count of
  // 0xffffffff is refused as well.
  if (!data || start > Registers || count > Registers - start) return D3DERR_INVALIDCALL;
  std::memcpy(registers[start].data(), data, size_t(count) * 4 * sizeof(float));
  // One past the highest register written so far: four registers at 0 make it 4, then two at 10
  // make it 12. A later, lower write does not bring it down.
  used = std::max(used, start + count);
  uniforms_.Bump(group);
  return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  D3DMATRIX* target = nullptr;
  if (State == D3DTS_WORLD)
    target = &state_.world;
  else if (State == D3DTS_VIEW)
    target = &state_.view;
  else if (State == D3DTS_PROJECTION)
    target = &state_.projection;
  else if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7)
    target = &state_.textureMatrix[State - D3DTS_TEXTURE0];
  else
    return D3D_OK;  // further world matrices serve vertex blending, which we do not do
  // A bytewise comparison, so 0.0 against -0.0 counts as a change and merely marks the uniforms
  // once more.
  if (std::memcmp(target, pMatrix, sizeof(D3DMATRIX)) == 0) return D3D_OK;
  *target = *pMatrix;
  // Texture matrices have a uniform group of their own; changing one leaves the transform and
  // lighting groups as they are.
  if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7) {
    uniforms_.Bump(kTextureMatrixGroup);
    return D3D_OK;
  }
  uniforms_.Invalidate(kTransformGroup);
  if (State == D3DTS_VIEW) uniforms_.Invalidate(kLightingGroup);  // lights live in camera space
  return D3D_OK;
}

// Stricter than SetTransform: a matrix that was accepted but not kept cannot be read back, so its
// State fails here and *pMatrix is left untouched.
HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  if (State == D3DTS_WORLD)
    *pMatrix = state_.world;
  else if (State == D3DTS_VIEW)
    *pMatrix = state_.view;
  else if (State == D3DTS_PROJECTION)
    *pMatrix = state_.projection;
  else if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7)
    *pMatrix = state_.textureMatrix[State - D3DTS_TEXTURE0];
  else
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Needs a render target, since the rectangle must lie wholly inside it; a larger one is refused,
// not clipped.
HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
  if (!pViewport || !renderTarget_) return D3DERR_INVALIDCALL;
  const D3DVIEWPORT9& v = *pViewport;
  // The sums are made in 64 bits: X of 0xffffffff plus Width of 2 would wrap to 1 in 32 bits and
  // pass. The depth tests are written as negated ranges so that a NaN, which fails every
  // comparison, is refused too. MinZ may exceed MaxZ.
  if (v.Width == 0 || v.Height == 0 || uint64_t(v.X) + v.Width > renderTarget_->Width() ||
      uint64_t(v.Y) + v.Height > renderTarget_->Height() || !(v.MinZ >= 0.0f && v.MinZ <= 1.0f) ||
      !(v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
    return D3DERR_INVALIDCALL;
  state_.viewport = v;
  // Works from state_, so the viewport has to be stored first. The same order matters for
  // UpdateFog and UpdatePixel in SetRenderState.
  uniforms_.UpdateViewport(state_);
  viewportDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = state_.viewport;
  return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
  if (!pMaterial) return D3DERR_INVALIDCALL;
  // Material values travel as lighting uniforms and need no other program. Whether a colour comes
  // from the material or the vertex is chosen by the material source render states, which do mark
  // the program.
  if (std::memcmp(&state_.material, pMaterial, sizeof(D3DMATERIAL9)) == 0) return D3D_OK;
  state_.material = *pMaterial;
  uniforms_.Bump(kLightingGroup);
  return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL9* pMaterial) {
  if (!pMaterial) return D3DERR_INVALIDCALL;
  *pMaterial = state_.material;
  return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
  if (!pLight || Index >= kLightCount || pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL)
    return D3DERR_INVALIDCALL;
  // The negated test refuses a NaN range as well as a negative one. A directional light has no
  // range, so whatever its field holds is accepted.
  if (pLight->Type != D3DLIGHT_DIRECTIONAL && !(pLight->Range >= 0.0f)) return D3DERR_INVALIDCALL;
  // A light's type is part of what the program is chosen by; its colour, position and other values
  // are uniforms. Moving a point light therefore marks the lighting group and not the program.
  if (state_.lights[Index].Type != pLight->Type) programDirty_ = true;
  state_.lights[Index] = *pLight;
  // Lets GetLight and GetLightEnable tell a light that was set from an untouched slot, which they
  // refuse.
  state_.lightSet[Index] = true;
  uniforms_.Invalidate(kLightingGroup);
  return D3D_OK;
}

HRESULT GlDevice::GetLight(DWORD Index, D3DLIGHT9* pLight) {
  if (!pLight || Index >= kLightCount || !state_.lightSet[Index]) return D3DERR_INVALIDCALL;
  *pLight = state_.lights[Index];
  return D3D_OK;
}

// Naming a light that was never set gives it the default light first, even when Enable is FALSE,
// so GetLight succeeds for that index afterwards.
HRESULT GlDevice::LightEnable(DWORD Index, BOOL Enable) {
  if (Index >= kLightCount) return D3DERR_INVALIDCALL;
  if (!state_.lightSet[Index]) {
    // Goes through SetLight so that the type comparison, the lightSet mark and the lighting
    // uniforms are handled in one place.
    D3DLIGHT9 light = DefaultLight();
    SetLight(Index, &light);
  }
  // BOOL is an integer and any nonzero value means on. Without the conversion, an Enable of 2
  // would differ from a stored true at every call and mark the program each time.
  if (state_.lightEnabled[Index] != bool(Enable)) programDirty_ = true;
  state_.lightEnabled[Index] = Enable != FALSE;
  return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(DWORD Index, BOOL* pEnable) {
  if (!pEnable || Index >= kLightCount || !state_.lightSet[Index]) return D3DERR_INVALIDCALL;
  *pEnable = state_.lightEnabled[Index];
  return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  if (State < 0 || State >= D3D_MAX_RENDER_STATE) return D3DERR_INVALIDCALL;
  // Repeating a value ends here, before any mark, so callers may set states freely before each
  // draw.
  if (state_.render[State] == Value) return D3D_OK;
  state_.render[State] = Value;
  // For example, a new D3DRS_SRCBLEND sets only outputDirty_, while a new D3DRS_FOGTABLEMODE both
  // marks the program and refreshes the fog uniforms.
  switch (EffectOf(State)) {
    case RenderStateEffect::kProgram:
      programDirty_ = true;
      break;
    case RenderStateEffect::kOutput:
      outputDirty_ = true;
      break;
    case RenderStateEffect::kLighting:
      uniforms_.Invalidate(kLightingGroup);
      break;
    case RenderStateEffect::kFog:
      uniforms_.UpdateFog(state_);
      break;
    case RenderStateEffect::kProgramAndFog:
      programDirty_ = true;
      uniforms_.UpdateFog(state_);
      break;
    case RenderStateEffect::kPixel:
      uniforms_.UpdatePixel(state_);
      break;
    case RenderStateEffect::kNone:
      break;
  }
  return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  if (!pValue || State < 0 || State >= D3D_MAX_RENDER_STATE) return D3DERR_INVALIDCALL;
  *pValue = state_.render[State];
  return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  if (Stage >= kStageCount) return D3DERR_INVALIDCALL;
  GlTexture* texture = Find<GlTexture>(pTexture, ChildKind::kTexture);
  if (pTexture && !texture) return D3DERR_INVALIDCALL;
  // The program depends on whether a stage has a texture, not on which one. Replacing one texture
  // by another keeps the program; going from null to a texture, or back, marks it. Rebind would
  // hide the difference, so the test comes first.
  if ((textures_[Stage] != nullptr) != (texture != nullptr)) programDirty_ = true;
  Rebind(textures_[Stage], texture);
  return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
  if (Stage >= kStageCount) return D3DERR_INVALIDCALL;
  // The interface type is named explicitly because the stored pointer is a GlTexture* and the out
  // parameter is not: left to deduction, T would get two conflicting types.
  return HandOut<IDirect3DBaseTexture9>(textures_[Stage], ppTexture);
}

HRESULT GlDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
  if (Stage >= kStageCount || Type < 0 || Type >= kStageStateCount) return D3DERR_INVALIDCALL;
  DWORD& slot = state_.stage[Stage][Type];
  if (slot == Value) return D3D_OK;
  slot = Value;
  if (ShapesProgram(Type)) programDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
  if (!pValue || Stage >= kStageCount || Type < 0 || Type >= kStageStateCount) return D3DERR_INVALIDCALL;
  *pValue = state_.stage[Stage][Type];
  return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  if (Sampler >= kStageCount || Type < 0 || Type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  DWORD& slot = state_.sampler[Sampler][Type];
  if (slot == Value) return D3D_OK;
  slot = Value;
  // One bit for each sampler, so sampler 3 adds 8 and earlier marks remain. The shift requires
  // kStageCount to be at most 32.
  samplerDirty_ |= 1u << Sampler;
  return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
  if (!pValue || Sampler >= kStageCount || Type < 0 || Type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  *pValue = state_.sampler[Sampler][Type];
  return D3D_OK;
}

HRESULT GlDevice::SetFVF(DWORD FVF) {
  if (state_.fvf != FVF) programDirty_ = true;
  state_.fvf = FVF;
  return D3D_OK;
}

HRESULT GlDevice::GetFVF(DWORD* pFVF) {
  if (!pFVF) return D3DERR_INVALIDCALL;
  *pFVF = state_.fvf;
  return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) {
  // One vertex stream: the FVF draws the program makes read only stream 0.
  if (StreamNumber != 0) return D3DERR_INVALIDCALL;
  // Bound first, so that a refused buffer returns before the offset and stride change and the old
  // stream stays whole.
  HRESULT result = BindChild(stream_, pStreamData, ChildKind::kVertexBuffer);
  if (FAILED(result)) return result;
  streamOffset_ = OffsetInBytes;
  streamStride_ = Stride;
  return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                  UINT* pStride) {
  // Offset and stride are written before HandOut checks ppStreamData; a null there fails the call
  // with those two already filled in.
  if (StreamNumber != 0 || !pOffsetInBytes || !pStride) return D3DERR_INVALIDCALL;
  *pOffsetInBytes = streamOffset_;
  *pStride = streamStride_;
  return HandOut<IDirect3DVertexBuffer9>(stream_, ppStreamData);
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  return BindChild(indices_, pIndexData, ChildKind::kIndexBuffer);
}

HRESULT GlDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
  return HandOut<IDirect3DIndexBuffer9>(indices_, ppIndexData);
}

HRESULT GlDevice::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
  return CreateShader<GlVertexShader>(pFunction, ppShader);
}

HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
  return BindChild(vertexShader_, pShader, ChildKind::kVertexShader);
}

HRESULT GlDevice::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  return HandOut<IDirect3DVertexShader9>(vertexShader_, ppShader);
}

// Constants live in uniforms_ and not in state_. Vertex and pixel registers have separate arrays,
// used counts and groups, so writing one stage's constants does not mark the other's.
HRESULT GlDevice::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return SetConstants(uniforms_.vertexConstants, uniforms_.vertexConstantsUsed, kVertexConstantGroup, StartRegister,
                      pConstantData, Vector4fCount);
}

HRESULT GlDevice::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
  return CreateShader<GlPixelShader>(pFunction, ppShader);
}

HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
  return BindChild(pixelShader_, pShader, ChildKind::kPixelShader);
}

HRESULT GlDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  return HandOut<IDirect3DPixelShader9>(pixelShader_, ppShader);
}

HRESULT GlDevice::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return SetConstants(uniforms_.pixelConstants, uniforms_.pixelConstantsUsed, kPixelConstantGroup, StartRegister,
                      pConstantData, Vector4fCount);
}
