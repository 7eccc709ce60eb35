#include "hlsl_effect.h"

#include <platform/com_object.h>
#include <platform/device_control.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "effect_layout.h"
#include "effect_passes.h"
#include "fx_reader.h"

namespace effect {
namespace {

// A pass with a pixel shader alone has its vertices processed as the fixed-function
// pipeline would, without lighting: transformed by the device's world, view and
// projection, with their colour and first texture coordinates passed on.
constexpr const char* kFixedVertexProgram = R"(
float4x4 qbDeviceWorldViewProjection;
struct QbFixedVertex { float4 position : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
QbFixedVertex qbFixedVertex(float3 position : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0) {
  QbFixedVertex output;
  output.position = mul(float4(position, 1), qbDeviceWorldViewProjection);
  output.color = color;
  output.uv = uv;
  return output;
}
)";
constexpr const char* kDeviceTransforms = "qbDeviceWorldViewProjection";
constexpr size_t kDeviceTransformsSlot = ~size_t(0);

// Where one program finds one parameter among its registers.
struct ConstantSlot {
  size_t parameter;
  unsigned offset;  // bytes
  bool columnMajor;
};

struct CompiledProgram {
  IUnknown* shader = nullptr;  // IDirect3DVertexShader9 or IDirect3DPixelShader9
  std::vector<ConstantSlot> slots;
  unsigned registerCount = 0;
};

struct PassPrograms {
  const CompiledProgram* vertex = nullptr;
  const CompiledProgram* pixel = nullptr;
};

size_t ComponentsOf(const FxParameter& parameter) {
  if (parameter.typeClass == FxClass::Object || parameter.typeClass == FxClass::Struct) return 0;
  return size_t(parameter.rows) * parameter.columns * std::max(1u, parameter.elements);
}

template <typename Key>
bool Holds(const std::vector<std::pair<Key, DWORD>>& saved, const Key& key) {
  return std::any_of(saved.begin(), saved.end(), [&key](const auto& entry) { return entry.first == key; });
}

class HlslEffect final : public PassSequence {
 public:
  HlslEffect(IDirect3DDevice9* device, const std::string& fileName, FxSource source,
             std::vector<unsigned> samplerStages, std::vector<std::unique_ptr<CompiledProgram>> programs,
             std::vector<std::vector<PassPrograms>> passes)
      : PassSequence(device),
        source_(std::move(source)),
        samplerStages_(std::move(samplerStages)),
        programs_(std::move(programs)),
        passes_(std::move(passes)),
        values_(source_.parameters.size()),
        textures_(source_.parameters.size(), nullptr) {
    for (size_t i = 0; i < source_.parameters.size(); ++i) {
      const FxParameter& parameter = source_.parameters[i];
      values_[i].assign(ComponentsOf(parameter), 0.0f);
      std::copy_n(parameter.initialValue.begin(), std::min(parameter.initialValue.size(), values_[i].size()),
                  values_[i].begin());
    }
    for (const FxTechnique& technique : source_.techniques) {
      passLabels_.emplace_back();
      for (const FxPass& pass : technique.passes)
        passLabels_.back().push_back(fileName + " " + technique.name + "/" + pass.name);
    }
  }

  ~HlslEffect() override {
    saved_.Forget();
    for (IDirect3DBaseTexture9*& texture : textures_) ReleaseAndClear(texture);
    for (auto& program : programs_) ReleaseAndClear(program->shader);
  }

  D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override {
    int index = hParameter ? -1 : FindParameter(pName);
    return index < 0 ? nullptr : source_.parameters[index].name.c_str();
  }

  // The value as D3DX lays it out: floats, or 32-bit integers for bool and int parameters.
  HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pData || Bytes != values_[index].size() * 4) return D3DERR_INVALIDCALL;
    std::vector<float>& value = values_[index];
    if (source_.parameters[index].base == FxBase::Float) {
      std::memcpy(value.data(), pData, Bytes);
    } else {
      std::vector<int32_t> integers(value.size());
      std::memcpy(integers.data(), pData, Bytes);
      std::transform(integers.begin(), integers.end(), value.begin(), [](int32_t i) { return float(i); });
    }
    return D3D_OK;
  }

  HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pData || Bytes != values_[index].size() * 4) return D3DERR_INVALIDCALL;
    const std::vector<float>& value = values_[index];
    if (source_.parameters[index].base == FxBase::Float) {
      std::memcpy(pData, value.data(), Bytes);
    } else {
      std::vector<int32_t> integers(value.size());
      std::transform(value.begin(), value.end(), integers.begin(), [](float f) { return int32_t(f); });
      std::memcpy(pData, integers.data(), Bytes);
    }
    return D3D_OK;
  }

  HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override { return SetScalar(hParameter, f); }

  HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pf || values_[index].size() != 1) return D3DERR_INVALIDCALL;
    *pf = values_[index][0];
    return D3D_OK;
  }

  // As in D3DX, a vector of fewer than four components takes the first ones.
  HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pVector) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass == FxClass::Matrix || parameter.elements > 0) return D3DERR_INVALIDCALL;
    std::memcpy(values_[index].data(), pVector, values_[index].size() * sizeof(float));
    if (parameter.base != FxBase::Float)
      for (float& component : values_[index]) component = float(int32_t(component));
    return D3D_OK;
  }

  // A float4x3 and the like take the matrix's first rows and columns.
  HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pMatrix) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass != FxClass::Matrix || parameter.elements > 0) return D3DERR_INVALIDCALL;
    const float* m = reinterpret_cast<const float*>(pMatrix);
    for (unsigned r = 0; r < parameter.rows; ++r)
      for (unsigned c = 0; c < parameter.columns; ++c) values_[index][r * parameter.columns + c] = m[r * 4 + c];
    return D3D_OK;
  }

  HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) override {
    int index = FindParameter(hParameter);
    if (index < 0 || source_.parameters[index].base != FxBase::Texture) return D3DERR_INVALIDCALL;
    if (pTexture) pTexture->AddRef();
    ReleaseAndClear(textures_[index]);
    textures_[index] = pTexture;
    return D3D_OK;
  }

  // Bools and ints are kept as the floats the registers hold.
  HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override { return SetScalar(hParameter, b ? 1.0f : 0.0f); }
  HRESULT SetInt(D3DXHANDLE hParameter, INT n) override { return SetScalar(hParameter, float(n)); }

  HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pb || values_[index].size() != 1) return D3DERR_INVALIDCALL;
    *pb = values_[index][0] != 0.0f;
    return D3D_OK;
  }

  HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pn || values_[index].size() != 1) return D3DERR_INVALIDCALL;
    *pn = INT(values_[index][0]);
    return D3D_OK;
  }

  // The first Count components, row by row and element by element.
  HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pf || Count == 0 || Count > values_[index].size()) return D3DERR_INVALIDCALL;
    std::copy_n(pf, Count, values_[index].begin());
    return D3D_OK;
  }

  HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
    if (!pMatrix) return D3DERR_INVALIDCALL;
    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, pMatrix);
    return SetMatrix(hParameter, &transposed);
  }

  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) override {
    if (hParameter || !pSemantic) return nullptr;
    for (const FxParameter& parameter : source_.parameters)
      if (!parameter.semantic.empty() && strcasecmp(parameter.semantic.c_str(), pSemantic) == 0)
        return parameter.name.c_str();
    return nullptr;
  }

  D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) override {
    const std::vector<FxAnnotation>* annotations = AnnotationsOf(hObject);
    if (!annotations || !pName) return nullptr;
    for (const FxAnnotation& annotation : *annotations)
      if (annotation.name == pName) return annotation.name.c_str();
    return nullptr;
  }

  D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT Index) override {
    const std::vector<FxAnnotation>* annotations = AnnotationsOf(hObject);
    return annotations && Index < annotations->size() ? (*annotations)[Index].name.c_str() : nullptr;
  }

  HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pVector) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass == FxClass::Matrix || parameter.elements > 0) return D3DERR_INVALIDCALL;
    *pVector = D3DXVECTOR4(0, 0, 0, 0);
    std::memcpy(pVector, values_[index].data(), values_[index].size() * sizeof(float));
    return D3D_OK;
  }

  HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pMatrix) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass != FxClass::Matrix || parameter.elements > 0) return D3DERR_INVALIDCALL;
    D3DXMatrixIdentity(pMatrix);
    for (unsigned r = 0; r < parameter.rows; ++r)
      for (unsigned c = 0; c < parameter.columns; ++c) pMatrix->m[r][c] = values_[index][r * parameter.columns + c];
    return D3D_OK;
  }

  // The first Count elements of an array of vectors or matrices.
  HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pVector) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass == FxClass::Matrix || Count == 0 || Count > std::max(1u, parameter.elements))
      return D3DERR_INVALIDCALL;
    for (UINT e = 0; e < Count; ++e)
      std::memcpy(&values_[index][e * parameter.columns], &pVector[e], parameter.columns * sizeof(float));
    return D3D_OK;
  }

  HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) override {
    int index = FindNumeric(hParameter);
    if (index < 0 || !pMatrix) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    if (parameter.typeClass != FxClass::Matrix || Count == 0 || Count > std::max(1u, parameter.elements))
      return D3DERR_INVALIDCALL;
    const size_t size = size_t(parameter.rows) * parameter.columns;
    for (UINT e = 0; e < Count; ++e)
      for (unsigned r = 0; r < parameter.rows; ++r)
        for (unsigned c = 0; c < parameter.columns; ++c)
          values_[index][e * size + r * parameter.columns + c] = pMatrix[e].m[r][c];
    return D3D_OK;
  }

  HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {"quellbright HLSL effect", UINT(source_.parameters.size()), UINT(source_.techniques.size()), 0};
    return D3D_OK;
  }

  HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) override {
    int index = FindParameter(hParameter);
    if (index < 0 || !pDesc) return D3DERR_INVALIDCALL;
    const FxParameter& parameter = source_.parameters[index];
    static const D3DXPARAMETER_CLASS kClasses[] = {D3DXPC_SCALAR, D3DXPC_VECTOR, D3DXPC_MATRIX_COLUMNS, D3DXPC_OBJECT,
                                                   D3DXPC_STRUCT};
    static const D3DXPARAMETER_TYPE kTypes[] = {D3DXPT_BOOL,    D3DXPT_INT,    D3DXPT_FLOAT, D3DXPT_TEXTURE,
                                                D3DXPT_SAMPLER, D3DXPT_STRING, D3DXPT_VOID};
    const bool numeric = !values_[index].empty();
    *pDesc = {parameter.name.c_str(),
              parameter.semantic.empty() ? nullptr : parameter.semantic.c_str(),
              kClasses[int(parameter.typeClass)],
              kTypes[int(parameter.base)],
              numeric ? parameter.rows : 0,
              numeric ? parameter.columns : 0,
              parameter.elements,
              UINT(parameter.annotations.size()),
              0,
              0,
              numeric ? UINT(values_[index].size() * sizeof(float)) : UINT(sizeof(void*))};
    return D3D_OK;
  }

  HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) override {
    int index = FindTechnique(hTechnique);
    if (index < 0 || !pDesc) return D3DERR_INVALIDCALL;
    const FxTechnique& technique = source_.techniques[index];
    *pDesc = {technique.name.c_str(), UINT(technique.passes.size()), UINT(technique.annotations.size())};
    return D3D_OK;
  }

  // The shaders' functions are GLSL here, not Direct3D 9 byte code: none is handed out.
  HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) override {
    const FxPass* pass = FindPass(hPass);
    if (!pass || !pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {pass->name.c_str(), UINT(pass->annotations.size()), nullptr, nullptr};
    return D3D_OK;
  }

  // Top-level parameters only: a struct's members and an array's elements have no handles.
  D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) override {
    if (hParameter || Index >= source_.parameters.size()) return nullptr;
    return source_.parameters[Index].name.c_str();
  }

  D3DXHANDLE GetTechnique(UINT Index) override {
    return Index < source_.techniques.size() ? source_.techniques[Index].name.c_str() : nullptr;
  }

  D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) override {
    int index = FindTechnique(hTechnique);
    if (index < 0 || Index >= source_.techniques[index].passes.size()) return nullptr;
    return source_.techniques[index].passes[Index].name.c_str();
  }

  D3DXHANDLE GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) override {
    int index = FindTechnique(hTechnique);
    if (index < 0 || !pName) return nullptr;
    for (const FxPass& pass : source_.techniques[index].passes)
      if (pass.name == pName) return pass.name.c_str();
    return nullptr;
  }

  // Every technique's programs were compiled and created with the effect.
  HRESULT ValidateTechnique(D3DXHANDLE hTechnique) override {
    return FindTechnique(hTechnique) < 0 ? D3DERR_INVALIDCALL : D3D_OK;
  }

  HRESULT FindNextValidTechnique(D3DXHANDLE hTechnique, D3DXHANDLE* pTechnique) override {
    if (!pTechnique) return D3DERR_INVALIDCALL;
    int index = hTechnique ? FindTechnique(hTechnique) : -1;
    if (hTechnique && index < 0) return D3DERR_INVALIDCALL;
    *pTechnique = size_t(index + 1) < source_.techniques.size() ? source_.techniques[index + 1].name.c_str() : nullptr;
    return D3D_OK;
  }

  // A string annotation (by the handle GetAnnotation(ByName) gave) or string parameter.
  HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) override {
    if (!hParameter || !ppString) return D3DERR_INVALIDCALL;
    if (const FxAnnotation* annotation = FindAnnotation(hParameter))
      return GiveString(annotation->base, annotation->text, ppString);
    int index = FindParameter(hParameter);
    if (index < 0) return D3DERR_INVALIDCALL;
    return GiveString(source_.parameters[index].base, source_.parameters[index].text, ppString);
  }

  D3DXHANDLE GetTechniqueByName(LPCSTR pName) override {
    int index = FindTechnique(pName);
    return index < 0 ? nullptr : source_.techniques[index].name.c_str();
  }

  HRESULT SetTechnique(D3DXHANDLE hTechnique) override {
    int index = FindTechnique(hTechnique);
    if (index < 0 || Begun()) return D3DERR_INVALIDCALL;
    technique_ = size_t(index);
    return D3D_OK;
  }

  D3DXHANDLE GetCurrentTechnique() override { return source_.techniques[technique_].name.c_str(); }

 private:
  UINT PassCount() const override { return UINT(Technique().passes.size()); }
  void SaveState(DWORD flags) override {
    SaveDeviceState(!(flags & D3DXFX_DONOTSAVESHADERSTATE), !(flags & D3DXFX_DONOTSAVESAMPLERSTATE));
  }
  void RestoreState() override { saved_.Restore(device_); }
  const char* PassLabel(UINT pass) const override { return passLabels_[technique_][pass].c_str(); }

  void SetPass(UINT pass) override {
    const PassPrograms& programs = passes_[technique_][pass];
    device_->SetVertexShader(programs.vertex ? static_cast<IDirect3DVertexShader9*>(programs.vertex->shader) : nullptr);
    device_->SetPixelShader(programs.pixel ? static_cast<IDirect3DPixelShader9*>(programs.pixel->shader) : nullptr);
    for (size_t s = 0; s < source_.samplers.size(); ++s)
      for (const FxSamplerState& state : source_.samplers[s].states)
        device_->SetSamplerState(samplerStages_[s], state.state, state.value);
    for (const FxStateAssignment& assignment : Technique().passes[pass].states) Apply(assignment);
  }

  const FxTechnique& Technique() const { return source_.techniques[technique_]; }

  int FindParameter(D3DXHANDLE name) const {
    if (!name) return -1;
    for (size_t i = 0; i < source_.parameters.size(); ++i)
      if (source_.parameters[i].name == name) return int(i);
    return -1;
  }

  // A pass's handle is its name's own pointer, as no name need be unique across techniques.
  const FxPass* FindPass(D3DXHANDLE handle) const {
    for (const FxTechnique& technique : source_.techniques)
      for (const FxPass& pass : technique.passes)
        if (pass.name.c_str() == handle) return &pass;
    return nullptr;
  }

  const std::vector<FxAnnotation>* AnnotationsOf(D3DXHANDLE handle) const {
    if (const FxPass* pass = FindPass(handle)) return &pass->annotations;
    if (int parameter = FindParameter(handle); parameter >= 0) return &source_.parameters[parameter].annotations;
    if (int technique = FindTechnique(handle); technique >= 0) return &source_.techniques[technique].annotations;
    return nullptr;
  }

  const FxAnnotation* FindAnnotation(D3DXHANDLE handle) const {
    auto in = [handle](const std::vector<FxAnnotation>& annotations) -> const FxAnnotation* {
      for (const FxAnnotation& annotation : annotations)
        if (annotation.name.c_str() == handle) return &annotation;
      return nullptr;
    };
    for (const FxParameter& parameter : source_.parameters)
      if (const FxAnnotation* found = in(parameter.annotations)) return found;
    for (const FxTechnique& technique : source_.techniques) {
      if (const FxAnnotation* found = in(technique.annotations)) return found;
      for (const FxPass& pass : technique.passes)
        if (const FxAnnotation* found = in(pass.annotations)) return found;
    }
    return nullptr;
  }

  static HRESULT GiveString(FxBase base, const std::string& text, LPCSTR* ppString) {
    if (base != FxBase::String) return D3DERR_INVALIDCALL;
    *ppString = text.c_str();
    return D3D_OK;
  }

  HRESULT SetScalar(D3DXHANDLE hParameter, float value) {
    int index = FindNumeric(hParameter);
    if (index < 0 || values_[index].size() != 1) return D3DERR_INVALIDCALL;
    values_[index][0] = value;
    return D3D_OK;
  }

  int FindNumeric(D3DXHANDLE name) const {
    int index = FindParameter(name);
    return index >= 0 && !values_[index].empty() ? index : -1;
  }

  int FindTechnique(LPCSTR name) const {
    if (!name) return -1;
    for (size_t i = 0; i < source_.techniques.size(); ++i)
      if (source_.techniques[i].name == name) return int(i);
    return -1;
  }

  void Apply(const FxStateAssignment& assignment) {
    switch (assignment.state.kind) {
      case PassStateKind::Render:
        device_->SetRenderState(D3DRENDERSTATETYPE(assignment.state.state), assignment.value);
        break;
      case PassStateKind::Sampler:
        device_->SetSamplerState(assignment.index, D3DSAMPLERSTATETYPE(assignment.state.state), assignment.value);
        break;
      case PassStateKind::TextureStage:
        device_->SetTextureStageState(assignment.index, D3DTEXTURESTAGESTATETYPE(assignment.state.state),
                                      assignment.value);
        break;
    }
  }

  // The parameters as the program's registers hold them (HLSL's packing, which glslang
  // follows): an array element, and a matrix row or column, starts a register.
  std::vector<float> Registers(const CompiledProgram& program) const {
    std::vector<float> registers(size_t(program.registerCount) * 4, 0.0f);
    for (const ConstantSlot& slot : program.slots) {
      if (slot.parameter == kDeviceTransformsSlot) {
        PackDeviceTransforms(slot, registers);
        continue;
      }
      const FxParameter& parameter = source_.parameters[slot.parameter];
      const std::vector<float>& value = values_[slot.parameter];
      const unsigned rows = parameter.rows, columns = parameter.columns;
      const size_t first = slot.offset / 4;
      for (unsigned e = 0; e < std::max(1u, parameter.elements); ++e)
        for (unsigned r = 0; r < rows; ++r)
          for (unsigned c = 0; c < columns; ++c) {
            size_t at = first;
            if (parameter.typeClass == FxClass::Matrix)
              at += e * 4 * (slot.columnMajor ? columns : rows) + (slot.columnMajor ? c * 4 + r : r * 4 + c);
            else
              at += parameter.elements > 0 ? e * 4 + c : c;
            if (at < registers.size()) registers[at] = value[(e * rows + r) * columns + c];
          }
    }
    return registers;
  }

  void PackDeviceTransforms(const ConstantSlot& slot, std::vector<float>& registers) const {
    D3DXMATRIX world, view, projection, worldView, all;
    device_->GetTransform(D3DTS_WORLD, &world);
    device_->GetTransform(D3DTS_VIEW, &view);
    device_->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMatrixMultiply(&all, &worldView, &projection);
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c) {
        size_t at = slot.offset / 4 + (slot.columnMajor ? c * 4 + r : r * 4 + c);
        if (at < registers.size()) registers[at] = all.m[r][c];
      }
  }

  void SendParameters() override {
    const PassPrograms& programs = passes_[technique_][size_t(ActivePass())];
    if (programs.vertex && programs.vertex->registerCount) {
      std::vector<float> registers = Registers(*programs.vertex);
      device_->SetVertexShaderConstantF(0, registers.data(), programs.vertex->registerCount);
    }
    if (programs.pixel && programs.pixel->registerCount) {
      std::vector<float> registers = Registers(*programs.pixel);
      device_->SetPixelShaderConstantF(0, registers.data(),
                                       std::min(programs.pixel->registerCount, kConstantRegisters));
    }
    for (const auto& [stage, parameter] : BoundTextures()) device_->SetTexture(stage, textures_[parameter]);
  }

  // The stages the effect sets a texture parameter on: a sampler's Texture, or the pass's Texture[n].
  std::vector<std::pair<DWORD, size_t>> BoundTextures() const {
    std::vector<std::pair<DWORD, size_t>> bound;
    for (size_t s = 0; s < source_.samplers.size(); ++s) {
      int parameter = FindParameter(source_.samplers[s].texture.c_str());
      if (parameter >= 0 && source_.parameters[parameter].base == FxBase::Texture)
        bound.emplace_back(samplerStages_[s], size_t(parameter));
    }
    if (ActivePass() >= 0)
      for (const FxTextureBinding& binding : Technique().passes[size_t(ActivePass())].textures) {
        int parameter = FindParameter(binding.parameter.c_str());
        if (parameter >= 0 && source_.parameters[parameter].base == FxBase::Texture)
          bound.emplace_back(binding.stage, size_t(parameter));
      }
    return bound;
  }

  void SaveDeviceState(bool saveShaders, bool saveSamplers) {
    saved_.Forget();
    std::vector<DWORD> stages;
    for (const auto& [stage, parameter] : BoundTextures()) stages.push_back(stage);
    for (const FxPass& pass : Technique().passes) {
      for (const FxTextureBinding& binding : pass.textures) stages.push_back(binding.stage);
      for (const FxStateAssignment& assignment : pass.states) Save(assignment.state, assignment.index, saveSamplers);
    }
    if (saveSamplers)
      for (size_t s = 0; s < source_.samplers.size(); ++s)
        for (const FxSamplerState& state : source_.samplers[s].states)
          Save({PassStateKind::Sampler, DWORD(state.state)}, samplerStages_[s], true);
    if (saveShaders) {
      saved_.shadersSaved = true;
      device_->GetVertexShader(&saved_.vertexShader);
      device_->GetPixelShader(&saved_.pixelShader);
    }
    std::sort(stages.begin(), stages.end());
    stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
    for (DWORD stage : stages) {
      IDirect3DBaseTexture9* texture = nullptr;
      device_->GetTexture(stage, &texture);
      saved_.textures.emplace_back(stage, texture);
    }
  }

  void Save(PassState state, DWORD index, bool saveSamplers) {
    DWORD value = 0;
    if (state.kind == PassStateKind::Render) {
      auto type = D3DRENDERSTATETYPE(state.state);
      if (!Holds(saved_.renderStates, type) && SUCCEEDED(device_->GetRenderState(type, &value)))
        saved_.renderStates.emplace_back(type, value);
    } else if (state.kind == PassStateKind::Sampler) {
      auto key = std::make_pair(index, D3DSAMPLERSTATETYPE(state.state));
      if (saveSamplers && !Holds(saved_.samplerStates, key) &&
          SUCCEEDED(device_->GetSamplerState(key.first, key.second, &value)))
        saved_.samplerStates.emplace_back(key, value);
    } else {
      auto key = std::make_pair(index, D3DTEXTURESTAGESTATETYPE(state.state));
      if (!Holds(saved_.stageStates, key) && SUCCEEDED(device_->GetTextureStageState(key.first, key.second, &value)))
        saved_.stageStates.emplace_back(key, value);
    }
  }

  FxSource source_;
  std::vector<unsigned> samplerStages_;  // per sampler of the source
  std::vector<std::unique_ptr<CompiledProgram>> programs_;
  std::vector<std::vector<PassPrograms>> passes_;     // per technique, per pass
  std::vector<std::vector<std::string>> passLabels_;  // "Test.fx Lit/P0"
  std::vector<std::vector<float>> values_;            // per parameter, row by row; empty for objects
  std::vector<IDirect3DBaseTexture9*> textures_;      // per parameter; null unless a texture is set
  size_t technique_ = 0;
  SavedDeviceState saved_;
};

// register(sN) samplers keep their stage; the others take the lowest free ones in order.
bool AssignSamplerStages(const FxSource& source, std::vector<unsigned>& stages, SourceError& error) {
  std::vector<bool> taken(kTextureStages, false);
  stages.assign(source.samplers.size(), 0);
  for (size_t s = 0; s < source.samplers.size(); ++s) {
    int index = source.samplers[s].registerIndex;
    if (index < 0) continue;
    if (index >= int(kTextureStages)) {
      error = {source.samplers[s].line, "the device has no sampler s" + std::to_string(index)};
      return false;
    }
    stages[s] = unsigned(index);
    taken[size_t(index)] = true;
  }
  for (size_t s = 0; s < source.samplers.size(); ++s) {
    if (source.samplers[s].registerIndex >= 0) continue;
    auto free = std::find(taken.begin(), taken.end(), false);
    if (free == taken.end()) {
      error = {source.samplers[s].line, "more samplers than the device has stages"};
      return false;
    }
    *free = true;
    stages[s] = unsigned(free - taken.begin());
  }
  return true;
}

class ProgramBuilder {
 public:
  ProgramBuilder(IDirect3DDevice9* device, const FxSource& source, const std::string& fileName,
                 const std::vector<unsigned>& samplerStages)
      : device_(device), source_(source), fileName_(fileName) {
    for (size_t s = 0; s < source.samplers.size(); ++s)
      samplerStages_.emplace_back(source.samplers[s].name, samplerStages[s]);
  }

  // The program of an entry point for a stage, compiled once however many passes use it.
  const CompiledProgram* Get(const FxShaderCall& call, HlslStage stage, std::string& errors) {
    if (call.function.empty()) return nullptr;
    auto key = std::make_pair(call.entryPoint, stage);
    if (auto known = built_.find(key); known != built_.end()) return known->second;
    const bool fixed = call.entryPoint == kFixedVertex.entryPoint;
    HlslCompileRequest request{fixed ? std::string_view(kFixedVertexProgram) : std::string_view(source_.code),
                               fileName_, call.entryPoint, stage, samplerStages_};
    HlslProgram compiled;
    if (!CompileHlsl(request, compiled, errors)) return nullptr;
    auto program = std::make_unique<CompiledProgram>();
    program->registerCount = compiled.registerCount;
    for (const HlslConstant& constant : compiled.constants) {
      if (fixed && constant.name == kDeviceTransforms)
        program->slots.push_back({kDeviceTransformsSlot, constant.offset, constant.columnMajor});
      for (size_t p = 0; !fixed && p < source_.parameters.size(); ++p)
        if (source_.parameters[p].name == constant.name)
          program->slots.push_back({p, constant.offset, constant.columnMajor});
    }
    auto function = reinterpret_cast<const DWORD*>(compiled.glsl.c_str());
    HRESULT hr;
    if (stage == HlslStage::Vertex) {
      IDirect3DVertexShader9* shader = nullptr;
      hr = device_->CreateVertexShader(function, &shader);
      program->shader = shader;
    } else {
      IDirect3DPixelShader9* shader = nullptr;
      hr = device_->CreatePixelShader(function, &shader);
      program->shader = shader;
    }
    if (FAILED(hr) || !program->shader) {
      ReleaseAndClear(program->shader);
      std::string log = LastShaderCompileLog(device_);
      errors = fileName_ + "(" + std::to_string(call.line) + "): the device cannot compile " + call.function +
               (log.empty() ? "" : ": " + log.substr(0, log.find('\n')));
      return nullptr;
    }
    built_[key] = program.get();
    programs_.push_back(std::move(program));
    return programs_.back().get();
  }

  std::vector<std::unique_ptr<CompiledProgram>> Take() { return std::move(programs_); }

  // The call that stands for the fixed-function vertex processing of a pixel-shader-only pass.
  static inline const FxShaderCall kFixedVertex{"qbFixedVertex", "qbFixedVertex", 0};

  ~ProgramBuilder() {
    for (auto& program : programs_) ReleaseAndClear(program->shader);
  }

 private:
  IDirect3DDevice9* device_;
  const FxSource& source_;
  std::string fileName_;
  std::vector<std::pair<std::string, unsigned>> samplerStages_;
  std::map<std::pair<std::string, HlslStage>, const CompiledProgram*> built_;
  std::vector<std::unique_ptr<CompiledProgram>> programs_;
};

}  // namespace

HRESULT CreateHlslEffect(IDirect3DDevice9* device, std::string_view text, const std::string& fileName,
                         const std::vector<Macro>& macros, const IncludeReader& include, LPD3DXEFFECT* ppEffect,
                         std::string& errors) {
  std::string expanded;
  if (!PreprocessHlsl(text, fileName, macros, include, expanded, errors)) return D3DXERR_INVALIDDATA;
  FxSource source;
  SourceError error;
  std::vector<unsigned> samplerStages;
  if (!ReadFx(expanded, source, error) || !AssignSamplerStages(source, samplerStages, error)) {
    errors = fileName + "(" + std::to_string(error.line) + "): " + error.message;
    return D3DXERR_INVALIDDATA;
  }
  ProgramBuilder builder(device, source, fileName, samplerStages);
  std::vector<std::vector<PassPrograms>> passes;
  for (const FxTechnique& technique : source.techniques) {
    passes.emplace_back();
    for (const FxPass& pass : technique.passes) {
      PassPrograms programs;
      programs.pixel = builder.Get(pass.pixelShader, HlslStage::Pixel, errors);
      if (!errors.empty()) return D3DXERR_INVALIDDATA;
      const bool pixelAlone = programs.pixel && pass.vertexShader.function.empty();
      programs.vertex =
          builder.Get(pixelAlone ? ProgramBuilder::kFixedVertex : pass.vertexShader, HlslStage::Vertex, errors);
      if (!errors.empty()) return D3DXERR_INVALIDDATA;
      if (programs.vertex && !programs.pixel) {
        errors = fileName + "(" + std::to_string(pass.line) + "): the pass " + pass.name +
                 " has a vertex shader alone, which the device cannot draw with; give it a pixel shader too";
        return D3DXERR_INVALIDDATA;
      }
      passes.back().push_back(programs);
    }
  }
  *ppEffect =
      new HlslEffect(device, fileName, std::move(source), std::move(samplerStages), builder.Take(), std::move(passes));
  return D3D_OK;
}

}  // namespace effect
