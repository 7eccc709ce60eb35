/*
 * Stands in for a compiled D3DX effect: handles are plain strings, values sit as raw bytes in a
 * map keyed by the handle's text, and textures sit in a second map. Value setters log the call and
 * then go through Store, so a refused call is still in the log. The typed getters come back
 * through Load, while GetFloat and the test's numeric readers go through Floats. The technique and
 * pass calls use only the technique name and the pass count; nothing checks that Begin, BeginPass,
 * EndPass and End pair up.
 */
#include "recording_effect.h"

#include <algorithm>
#include <cstring>

#include "value_names.h"

namespace {
std::string Handle(D3DXHANDLE handle) {
  return handle ? handle : "NULL";
}

// Any non-empty size divisible by 4 is printed as floats, whatever type the caller meant: 16 bytes
// give four floats, 6 bytes give "6 bytes".
std::string BytesText(const void* data, UINT bytes) {
  if (!data) return "NULL";
  if (bytes % 4 == 0 && bytes > 0) return FormatFloats(static_cast<const float*>(data), static_cast<int>(bytes / 4));
  return std::to_string(bytes) + " bytes";
}
}  // namespace

RecordingEffect::RecordingEffect(Recorder& recorder, std::string name, UINT passes)
    : RecordingWithDevice(recorder, std::move(name)), passes_(passes) {}

// The result is the caller's own pointer, so the handle lives only as long as that string. No name
// is looked up, so every non-null name yields a handle.
D3DXHANDLE RecordingEffect::GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) {
  Log(Call("GetParameterByName", {Handle(hParameter), Handle(pName)}));
  return pName;
}

HRESULT RecordingEffect::Store(D3DXHANDLE parameter, const void* data, UINT bytes) {
  if (!parameter || !data) return D3DERR_INVALIDCALL;
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  // The handle's text becomes the key, so equal names at different addresses share one entry.
  // assign also replaces the size: a float stored over a matrix leaves 4 bytes, not 64.
  values_[parameter].assign(begin, begin + bytes);
  return D3D_OK;
}

HRESULT RecordingEffect::SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) {
  Log(Call("SetValue", {Handle(hParameter), BytesText(pData, Bytes), std::to_string(Bytes)}));
  return Store(hParameter, pData, Bytes);
}

HRESULT RecordingEffect::GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) {
  Log(Call("GetValue", {Handle(hParameter), std::to_string(Bytes)}));
  return Load(hParameter, pData, Bytes);
}

HRESULT RecordingEffect::Load(D3DXHANDLE parameter, void* data, UINT bytes) const {
  // The null test comes first because the map's key is a std::string, which must not be built from
  // a null pointer.
  auto found = parameter ? values_.find(parameter) : values_.end();
  // Reading less than was stored is fine, reading more is refused: after SetMatrix (64 bytes) a
  // 16-byte read gets the first row, after SetFloat (4 bytes) it fails.
  if (found == values_.end() || !data || bytes > found->second.size()) return D3DERR_INVALIDCALL;
  std::memcpy(data, found->second.data(), bytes);
  return D3D_OK;
}

HRESULT RecordingEffect::SetFloat(D3DXHANDLE hParameter, FLOAT f) {
  Log(Call("SetFloat", {Handle(hParameter), FormatFloat(f)}));
  return Store(hParameter, &f, sizeof f);
}

HRESULT RecordingEffect::GetFloat(D3DXHANDLE hParameter, FLOAT* pf) {
  Log(Call("GetFloat", {Handle(hParameter)}));
  // The handle is tested before Has, which turns it into a std::string.
  if (!pf || !hParameter || !Has(hParameter)) return D3DERR_INVALIDCALL;
  *pf = Float(hParameter);
  return D3D_OK;
}

HRESULT RecordingEffect::SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) {
  Log(Call("SetVector", {Handle(hParameter), pVector ? FormatFloats(&pVector->x, 4) : "NULL"}));
  return Store(hParameter, pVector, sizeof(D3DXVECTOR4));
}

HRESULT RecordingEffect::SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) {
  Log(Call("SetMatrix", {Handle(hParameter), pMatrix ? FormatMatrix(*pMatrix) : "NULL"}));
  return Store(hParameter, pMatrix, sizeof(D3DXMATRIX));
}

HRESULT RecordingEffect::SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) {
  Log(Call("SetTexture", {Handle(hParameter), NameOf(pTexture)}));
  if (!hParameter) return D3DERR_INVALIDCALL;
  // A null texture is stored too, so Has then answers true while Texture answers null.
  textures_[hParameter] = pTexture;
  return D3D_OK;
}

D3DXHANDLE RecordingEffect::GetTechniqueByName(LPCSTR pName) {
  Log(Call("GetTechniqueByName", {Handle(pName)}));
  return pName;
}

HRESULT RecordingEffect::SetTechnique(D3DXHANDLE hTechnique) {
  Log(Call("SetTechnique", {Handle(hTechnique)}));
  if (!hTechnique) return D3DERR_INVALIDCALL;
  technique_ = hTechnique;
  return D3D_OK;
}

D3DXHANDLE RecordingEffect::GetCurrentTechnique() {
  Log("GetCurrentTechnique()");
  // Points into technique_, so the handle may go stale at the next SetTechnique.
  return technique_.c_str();
}

HRESULT RecordingEffect::Begin(UINT* pPasses, DWORD Flags) {
  Log(Call("Begin", {EffectFlags(Flags)}));
  if (pPasses) *pPasses = passes_;
  return D3D_OK;
}

HRESULT RecordingEffect::BeginPass(UINT Pass) {
  Log(Call("BeginPass", {std::to_string(Pass)}));
  // Passes count from 0: with one pass, BeginPass(0) succeeds and BeginPass(1) is refused.
  return Pass < passes_ ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingEffect::CommitChanges() {
  Log("CommitChanges()");
  return D3D_OK;
}

HRESULT RecordingEffect::EndPass() {
  Log("EndPass()");
  return D3D_OK;
}

HRESULT RecordingEffect::End() {
  Log("End()");
  return D3D_OK;
}

HRESULT RecordingEffect::OnLostDevice() {
  Log("OnLostDevice()");
  return D3D_OK;
}

HRESULT RecordingEffect::OnResetDevice() {
  Log("OnResetDevice()");
  return D3D_OK;
}

bool RecordingEffect::Has(const std::string& parameter) const {
  return values_.count(parameter) > 0 || textures_.count(parameter) > 0;
}

std::vector<float> RecordingEffect::Floats(const std::string& parameter) const {
  auto found = values_.find(parameter);
  if (found == values_.end()) return {};
  // Whole floats only: a 6-byte value gives one float and its last 2 bytes are dropped.
  std::vector<float> floats(found->second.size() / sizeof(float));
  std::memcpy(floats.data(), found->second.data(), floats.size() * sizeof(float));
  return floats;
}

float RecordingEffect::Float(const std::string& parameter) const {
  std::vector<float> floats = Floats(parameter);
  return floats.empty() ? 0.f : floats[0];
}

D3DXMATRIX RecordingEffect::Matrix(const std::string& parameter) const {
  D3DXMATRIX matrix;
  std::memset(&matrix, 0, sizeof matrix);
  std::vector<float> floats = Floats(parameter);
  // Copies at most 16 floats. A vector's 4 floats fill the first row and leave the other 12 at
  // zero; a longer array is cut.
  std::memcpy(&matrix, floats.data(), std::min(floats.size(), size_t{16}) * sizeof(float));
  return matrix;
}

IDirect3DBaseTexture9* RecordingEffect::Texture(const std::string& parameter) const {
  auto found = textures_.find(parameter);
  return found == textures_.end() ? nullptr : found->second;
}

HRESULT RecordingEffect::SetBool(D3DXHANDLE hParameter, BOOL b) {
  Log(Call("SetBool", {Handle(hParameter), b ? "TRUE" : "FALSE"}));
  return Store(hParameter, &b, sizeof b);
}

HRESULT RecordingEffect::GetBool(D3DXHANDLE hParameter, BOOL* pb) {
  Log(Call("GetBool", {Handle(hParameter)}));
  return Load(hParameter, pb, sizeof(BOOL));
}

HRESULT RecordingEffect::SetInt(D3DXHANDLE hParameter, INT n) {
  Log(Call("SetInt", {Handle(hParameter), std::to_string(n)}));
  // Stores the integer's bits, not a converted number, so read it back with GetInt: Float would
  // reinterpret the bits of 5 and not give 5.0.
  return Store(hParameter, &n, sizeof n);
}

HRESULT RecordingEffect::GetInt(D3DXHANDLE hParameter, INT* pn) {
  Log(Call("GetInt", {Handle(hParameter)}));
  return Load(hParameter, pn, sizeof(INT));
}

HRESULT RecordingEffect::SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) {
  Log(Call("SetFloatArray", {Handle(hParameter), BytesText(pf, Count * 4), std::to_string(Count)}));
  return Store(hParameter, pf, Count * UINT(sizeof(FLOAT)));
}

HRESULT RecordingEffect::SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) {
  Log(Call("SetMatrixTranspose", {Handle(hParameter), pMatrix ? FormatMatrix(*pMatrix) : "NULL"}));
  // The matrix is kept as passed, so Matrix returns the caller's layout and only the log tells
  // this call from SetMatrix.
  return Store(hParameter, pMatrix, sizeof(D3DXMATRIX));
}

D3DXHANDLE RecordingEffect::GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) {
  Log(Call("GetParameterBySemantic", {Handle(hParameter), Handle(pSemantic)}));
  // The semantic's text becomes the handle, so a value set through it is filed under the semantic
  // and not under the parameter's name.
  return pSemantic;
}

D3DXHANDLE RecordingEffect::GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) {
  Log(Call("GetAnnotationByName", {Handle(hObject), Handle(pName)}));
  // Callers see an object without annotations.
  return nullptr;
}

HRESULT RecordingEffect::GetString(D3DXHANDLE hParameter, LPCSTR*) {
  Log(Call("GetString", {Handle(hParameter)}));
  return D3DERR_INVALIDCALL;
}
