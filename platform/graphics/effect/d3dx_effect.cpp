/*
 * Builds a Direct3D 9 effect from its text and runs its techniques on a device.
 * CreateEffectFromText parses the text, lays the parameters out in registers, compiles the
 * programs that passes name, and hands the results to an Effect, which owns them from then on. The
 * setters write to the effect's own float registers and texture list; SendParameters later copies
 * these to the device. Choosing a pass sets its shaders and render states. The private overrides
 * are the steps PassSequence calls on, and they work on the current technique, which SetTechnique
 * refuses to change while Begun() is true.
 */
#include "d3dx_effect.h"

#include <platform/com_object.h>
#include <platform/device_control.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "effect_compile_log.h"
#include "effect_layout.h"
#include "effect_passes.h"

namespace effect {
namespace {

// The compiled programs of one pass.
struct PassPrograms {
  // Each non-null pointer here stands for one reference, which the Effect's destructor releases.
  // Two passes sharing a shader therefore need two references.
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};

class Effect final : public PassSequence {
 public:
  // The initialisers depend on the order in which the members are declared: registers_ and
  // textures_ take their sizes from layout_ and source_, which must already hold the moved-in
  // data. The parameters source and layout are moved from by then, so the body reads the members
  // too.
  Effect(IDirect3DDevice9* device, std::string_view name, EffectSource source, EffectLayout layout,
         std::vector<std::vector<PassPrograms>> programs)
      : PassSequence(device),
        source_(std::move(source)),
        layout_(std::move(layout)),
        programs_(std::move(programs)),
        registers_(layout_.registerCount * 4, 0.0f),
        textures_(source_.parameters.size(), nullptr) {
    for (size_t i = 0; i < source_.parameters.size(); ++i) {
      const std::vector<float>& initial = source_.parameters[i].initialValue;
      // A parameter with no initial value copies nothing and keeps the zeros that registers_ was
      // filled with.
      std::copy(initial.begin(), initial.end(), Components(i));
      // The key is a view of the string inside source_, so source_.parameters must not grow or be
      // renamed after this; the handles given out by GetParameterByName point into the same
      // strings.
      parameterIndex_.emplace(source_.parameters[i].name, int(i));
    }
    for (const Technique& technique : source_.techniques) {
      // Labels are built once here so that PassLabel can return a pointer that stays good for the
      // life of the effect, instead of one into a temporary string.
      passLabels_.emplace_back();
      for (const Pass& pass : technique.passes)
        passLabels_.back().push_back(std::string(name) + " " + technique.name + "/" + pass.name);
    }
  }

  ~Effect() override {
    saved_.Forget();
    for (IDirect3DBaseTexture9*& texture : textures_) ReleaseAndClear(texture);
    for (std::vector<PassPrograms>& technique : programs_)
      for (PassPrograms& pass : technique) {
        ReleaseAndClear(pass.vertexShader);
        ReleaseAndClear(pass.pixelShader);
      }
  }

  D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override {
    // A parent handle is refused, since parameters here have no members to look up. The handle
    // returned is the parameter's own name, so callers may pass either a handle or a plain name to
    // the other methods.
    int index = hParameter ? -1 : FindParameter(pName);
    return index < 0 ? nullptr : source_.parameters[index].name.c_str();
  }

  HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override {
    // The size must match the parameter exactly: a Float3 takes 12 bytes, and 16 bytes are
    // rejected rather than cut short. SetVector is the call that accepts four floats for a Float3.
    int index = FindNumericParameter(hParameter, Bytes);
    if (index < 0 || !pData) return D3DERR_INVALIDCALL;
    // This changes the effect's copy alone. The device keeps its old constants until
    // SendParameters runs.
    std::memcpy(Components(index), pData, Bytes);
    return D3D_OK;
  }

  HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) override {
    int index = FindNumericParameter(hParameter, Bytes);
    if (index < 0 || !pData) return D3DERR_INVALIDCALL;
    std::memcpy(pData, Components(index), Bytes);
    return D3D_OK;
  }

  HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override { return SetValue(hParameter, &f, sizeof(f)); }
  HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) override { return GetValue(hParameter, pf, sizeof(FLOAT)); }

  // As in D3DX, a float3 takes the first three components of the vector.
  HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override {
    int index = FindParameter(hParameter);
    if (index < 0 || !pVector) return D3DERR_INVALIDCALL;
    ParameterType type = source_.parameters[index].type;
    if (type != ParameterType::Float3 && type != ParameterType::Float4) return D3DERR_INVALIDCALL;
    // For a Float3 this copies 12 of the vector's 16 bytes and leaves the fourth float of the
    // register as it was.
    std::memcpy(Components(index), pVector, ComponentCount(type) * sizeof(float));
    return D3D_OK;
  }

  HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
    // The 64 bytes of a matrix must equal the parameter's size, so SetValue turns down any
    // parameter that does not have 16 components. It also handles a null matrix.
    return SetValue(hParameter, pMatrix, sizeof(D3DMATRIX));
  }

  HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) override {
    int index = FindParameter(hParameter);
    if (index < 0 || source_.parameters[index].type != ParameterType::Texture) return D3DERR_INVALIDCALL;
    // The new texture gains its reference before the old one loses its own. If both are the same
    // object and the effect holds the last reference, the reverse order would destroy it before it
    // is stored again. Null is accepted and clears the slot.
    if (pTexture) pTexture->AddRef();
    ReleaseAndClear(textures_[index]);
    textures_[index] = pTexture;
    return D3D_OK;
  }

  // This format has no bools, ints, semantics, annotations or strings.
  HRESULT SetBool(D3DXHANDLE, BOOL) override { return D3DERR_INVALIDCALL; }
  HRESULT GetBool(D3DXHANDLE, BOOL*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetInt(D3DXHANDLE, INT) override { return D3DERR_INVALIDCALL; }
  HRESULT GetInt(D3DXHANDLE, INT*) override { return D3DERR_INVALIDCALL; }
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE, LPCSTR) override { return nullptr; }
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
  HRESULT GetString(D3DXHANDLE, LPCSTR*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetVector(D3DXHANDLE, D3DXVECTOR4*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override {
    return GetValue(hParameter, pMatrix, sizeof(D3DMATRIX));
  }
  HRESULT SetVectorArray(D3DXHANDLE, const D3DXVECTOR4*, UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT SetMatrixArray(D3DXHANDLE, const D3DXMATRIX*, UINT) override { return D3DERR_INVALIDCALL; }
  // Nor descriptions or handles by index: HLSL effects (hlsl_effect.h) have them.
  HRESULT GetDesc(D3DXEFFECT_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetParameterDesc(D3DXHANDLE, D3DXPARAMETER_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetTechniqueDesc(D3DXHANDLE, D3DXTECHNIQUE_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetPassDesc(D3DXHANDLE, D3DXPASS_DESC*) override { return D3DERR_INVALIDCALL; }
  D3DXHANDLE GetParameter(D3DXHANDLE, UINT) override { return nullptr; }
  D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
  D3DXHANDLE GetPass(D3DXHANDLE, UINT) override { return nullptr; }
  D3DXHANDLE GetPassByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
  D3DXHANDLE GetAnnotation(D3DXHANDLE, UINT) override { return nullptr; }
  HRESULT ValidateTechnique(D3DXHANDLE hTechnique) override {
    // Checks just that the technique exists; the programs its passes name were already compiled
    // when the effect was created.
    return FindTechnique(hTechnique) < 0 ? D3DERR_INVALIDCALL : D3D_OK;
  }
  HRESULT FindNextValidTechnique(D3DXHANDLE, D3DXHANDLE*) override { return D3DERR_INVALIDCALL; }

  HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) override {
    // Count has to equal the parameter's component count, as SetValue compares sizes: three floats
    // fit a Float3, while two or four are refused.
    return SetValue(hParameter, pf, Count * UINT(sizeof(FLOAT)));
  }

  HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
    // The check has to come before the transpose, which reads the matrix; SetValue would see the
    // address of the local copy, never the caller's null.
    if (!pMatrix) return D3DERR_INVALIDCALL;
    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, pMatrix);
    return SetMatrix(hParameter, &transposed);
  }

  D3DXHANDLE GetTechniqueByName(LPCSTR pName) override {
    int index = FindTechnique(pName);
    return index < 0 ? nullptr : source_.techniques[index].name.c_str();
  }

  HRESULT SetTechnique(D3DXHANDLE hTechnique) override {
    int index = FindTechnique(hTechnique);
    // A change is refused once begun because SaveDeviceState records the render states of the
    // current technique; another technique could alter states that were not recorded.
    if (index < 0 || Begun()) return D3DERR_INVALIDCALL;
    technique_ = static_cast<size_t>(index);
    return D3D_OK;
  }

  D3DXHANDLE GetCurrentTechnique() override { return source_.techniques[technique_].name.c_str(); }

 private:
  UINT PassCount() const override { return UINT(CurrentTechnique().passes.size()); }
  // Shaders are saved unless the caller passes D3DXFX_DONOTSAVESHADERSTATE; render states and
  // textures are saved either way.
  void SaveState(DWORD flags) override { SaveDeviceState(!(flags & D3DXFX_DONOTSAVESHADERSTATE)); }
  void RestoreState() override { saved_.Restore(device_); }
  const char* PassLabel(UINT pass) const override { return passLabels_[technique_][pass].c_str(); }

  void SetPass(UINT pass) override {
    // The pass number is used as an index without a check here, so it must be below PassCount().
    const PassPrograms& programs = programs_[technique_][pass];
    device_->SetVertexShader(programs.vertexShader);
    device_->SetPixelShader(programs.pixelShader);
    for (const StateAssignment& assignment : CurrentTechnique().passes[pass].states)
      device_->SetRenderState(assignment.state, assignment.value);
  }

  const effect::Technique& CurrentTechnique() const { return source_.techniques[technique_]; }

  // A register holds four floats, so a parameter whose firstRegister is 5 starts at
  // registers_[20].
  float* Components(size_t parameter) { return &registers_[layout_.parameters[parameter].firstRegister * 4]; }

  int FindParameter(D3DXHANDLE name) const {
    if (!name) return -1;
    // The lookup compares the characters of the name, not the pointer, which is why a literal such
    // as a parameter's name works as well as a handle.
    auto found = parameterIndex_.find(name);
    return found == parameterIndex_.end() ? -1 : found->second;
  }

  // A numeric parameter whose value is exactly `bytes` long.
  int FindNumericParameter(D3DXHANDLE name, UINT bytes) const {
    int index = FindParameter(name);
    if (index < 0) return -1;
    size_t components = ComponentCount(source_.parameters[index].type);
    // Requiring more than zero components keeps a type without numeric data from matching a
    // request for zero bytes.
    return components > 0 && bytes == components * sizeof(float) ? index : -1;
  }

  int FindTechnique(LPCSTR name) const {
    if (!name) return -1;
    for (size_t i = 0; i < source_.techniques.size(); ++i)
      if (source_.techniques[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void SendParameters() override {
    if (layout_.registerCount > 0) {
      // Both stages receive the whole block from register 0, so vertex and pixel programs must
      // agree on one layout. It also overwrites whatever constants the device held in that range.
      device_->SetVertexShaderConstantF(0, registers_.data(), layout_.registerCount);
      device_->SetPixelShaderConstantF(0, registers_.data(), layout_.registerCount);
    }
    // Stage 0 or below means that the parameter has no stage to bind. A parameter with a stage but
    // no texture sends null, which unbinds any texture left there by earlier drawing.
    for (size_t i = 0; i < textures_.size(); ++i)
      if (layout_.parameters[i].textureStage > 0)
        device_->SetTexture(static_cast<DWORD>(layout_.parameters[i].textureStage), textures_[i]);
  }

  void SaveDeviceState(bool saveShaders) {
    saved_.Forget();
    // All passes are covered, not just the first, so that one save serves the whole technique.
    for (const Pass& pass : CurrentTechnique().passes)
      for (const StateAssignment& assignment : pass.states) {
        auto& states = saved_.renderStates;
        // A state assigned by several passes is recorded once: if P0 and P1 both set
        // D3DRS_ZENABLE, the list gets one entry. A state that cannot be read is left out.
        bool known = std::any_of(states.begin(), states.end(),
                                 [&assignment](const auto& saved) { return saved.first == assignment.state; });
        if (known) continue;
        DWORD value = 0;
        if (SUCCEEDED(device_->GetRenderState(assignment.state, &value))) states.emplace_back(assignment.state, value);
      }
    if (saveShaders) {
      // The flag tells "saved, and no shader was set" apart from "not saved", since the pointers
      // are null in both cases. Direct3D adds a reference to each shader it returns here, and
      // saved_ carries it.
      saved_.shadersSaved = true;
      device_->GetVertexShader(&saved_.vertexShader);
      device_->GetPixelShader(&saved_.pixelShader);
    }
    for (const ParameterSlot& slot : layout_.parameters) {
      if (slot.textureStage <= 0) continue;
      IDirect3DBaseTexture9* texture = nullptr;
      device_->GetTexture(static_cast<DWORD>(slot.textureStage), &texture);
      // The stage is recorded even when its texture is null, so an empty stage is remembered as
      // empty. A non-null texture comes with a reference from GetTexture.
      saved_.textures.emplace_back(static_cast<DWORD>(slot.textureStage), texture);
    }
  }

  EffectSource source_;
  EffectLayout layout_;
  std::vector<std::vector<PassPrograms>> programs_;   // per technique, per pass
  std::vector<std::vector<std::string>> passLabels_;  // "Zarvel.fx Zarvel/P0", per technique, per pass
  std::vector<float> registers_;                      // the parameters' values, four floats a register
  std::vector<IDirect3DBaseTexture9*> textures_;      // per parameter; null unless a texture is set
  // Name to parameter, views into source_'s names; the first of a repeated name wins.
  std::unordered_map<std::string_view, int> parameterIndex_;
  size_t technique_ = 0;
  SavedDeviceState saved_;
};

// Compiles one program with the device, or explains why it did not compile.
IUnknown* CompileProgram(IDirect3DDevice9* device, const EffectSource& source, const EffectLayout& layout,
                         const Program& program, SourceError& error) {
  // The device is given source text where Direct3D normally expects bytecode. The string must stay
  // alive through the create call, because function points into it.
  std::string text = ProgramText(source, layout, program);
  auto function = reinterpret_cast<const DWORD*>(text.c_str());
  IUnknown* shader = nullptr;
  HRESULT hr;
  if (program.stage == ProgramStage::Vertex) {
    IDirect3DVertexShader9* vertexShader = nullptr;
    hr = device->CreateVertexShader(function, &vertexShader);
    shader = vertexShader;
  } else {
    IDirect3DPixelShader9* pixelShader = nullptr;
    hr = device->CreatePixelShader(function, &pixelShader);
    shader = pixelShader;
  }
  // Success without a shader counts as failure, so a non-null return is a usable shader whose one
  // reference belongs to the caller.
  if (SUCCEEDED(hr) && shader) return shader;
  if (shader) shader->Release();
  // The log is that of the device's last compile, so it must be read before another shader is
  // created.
  error = CompileLogError(LastShaderCompileLog(device), program.name, program.bodyLine);
  return nullptr;
}

// The name must belong to one of source.programs, as the search has no other end. If a name is
// repeated, the first program is taken.
size_t ProgramIndex(const EffectSource& source, const std::string& name) {
  size_t index = 0;
  while (source.programs[index].name != name) ++index;
  return index;
}

}  // namespace

HRESULT CreateEffectFromText(IDirect3DDevice9* device, std::string_view text, std::string_view name,
                             LPD3DXEFFECT* ppEffect, SourceError& error) {
  EffectSource source;
  EffectLayout layout;
  // Layout runs only after a successful parse. On this and the later failure return, *ppEffect is
  // left untouched.
  if (!ParseEffect(text, source, error) || !LayoutEffect(source, layout, error)) return D3DXERR_INVALIDDATA;

  // Each program is compiled once, however many passes use it; every pass then holds
  // a reference of its own.
  std::vector<IUnknown*> shaders(source.programs.size(), nullptr);
  auto releaseShaders = [&shaders] {
    for (IUnknown*& shader : shaders) ReleaseAndClear(shader);
  };
  auto compile = [&](const std::string& name) {
    size_t index = ProgramIndex(source, name);
    // A filled slot is reused, so a program shared by several passes is compiled at its first use.
    // A program that no pass names is not compiled at all.
    if (!shaders[index]) shaders[index] = CompileProgram(device, source, layout, source.programs[index], error);
    return shaders[index];
  };
  // Everything is compiled before any pass takes a reference, so a failure here has just the
  // shaders list to release.
  for (const effect::Technique& technique : source.techniques)
    for (const Pass& pass : technique.passes)
      if (!compile(pass.vertexProgram) || !compile(pass.pixelProgram)) {
        releaseShaders();
        return D3DXERR_INVALIDDATA;
      }
  std::vector<std::vector<PassPrograms>> programs;
  for (const effect::Technique& technique : source.techniques) {
    programs.emplace_back();
    for (const Pass& pass : technique.passes) {
      IUnknown* vertexShader = shaders[ProgramIndex(source, pass.vertexProgram)];
      IUnknown* pixelShader = shaders[ProgramIndex(source, pass.pixelProgram)];
      // For a program used by three passes, the count goes from 1 to 4 here and back to 3 at
      // releaseShaders(), matching the three releases in the destructor.
      vertexShader->AddRef();
      pixelShader->AddRef();
      // The casts rely on the stages matching: CompileProgram made a vertex or pixel shader
      // according to program.stage, not according to which field of the pass named it.
      programs.back().push_back(
          {static_cast<IDirect3DVertexShader9*>(vertexShader), static_cast<IDirect3DPixelShader9*>(pixelShader)});
    }
  }
  releaseShaders();
  *ppEffect = new Effect(device, name, std::move(source), std::move(layout), std::move(programs));
  return D3D_OK;
}

}  // namespace effect
