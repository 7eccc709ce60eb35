// recording_effect.h — an ID3DXEffect that logs its calls and remembers its parameters.
//
// "Test.fx.SetMatrix(g_mWorld, [...])", "Test.fx.Begin(0)", "Test.fx.BeginPass(0)"...
// Every value set is kept by parameter name, so a test reads back what a draw left:
// effect->Float("g_fFade"), effect->Matrix("g_mWorld"), effect->Texture("g_MeshTexture").
// Handles are names (GetParameterByName answers the name itself). Begin reports
// Passes() passes (1 unless set). It runs no shader and sets no device state.
#pragma once

#include <d3dx9.h>

#include <map>
#include <vector>

#include "recorder.h"

// Values and textures are kept apart, so one name can hold both at once; setting one leaves the
// other in place. Nothing removes an entry, so each name keeps its last value for the life of the
// effect.
class RecordingEffect final : public RecordingWithDevice<ID3DXEffect> {
 public:
  RecordingEffect(Recorder& recorder, std::string name, UINT passes = 1);

  D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override;
  // The untyped pair works on raw bytes, so GetValue can read what any of the typed value setters
  // stored.
  HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override;
  HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) override;
  HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override;
  HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) override;
  HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override;
  HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
  HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) override;
  HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override;
  HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) override;
  HRESULT SetInt(D3DXHANDLE hParameter, INT n) override;
  HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) override;
  HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) override;
  HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) override;
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) override;
  // Fails after logging and leaves ppString unwritten, so a caller must look at the result before
  // using the string.
  HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) override;
  // The rest answers nothing: the show does not call them.
  HRESULT GetVector(D3DXHANDLE, D3DXVECTOR4*) override { return D3DERR_INVALIDCALL; }
  // These fixed answers write no log line and leave out parameters untouched.
  HRESULT GetMatrix(D3DXHANDLE, D3DXMATRIX*) override { return D3DERR_INVALIDCALL; }
  HRESULT SetVectorArray(D3DXHANDLE, const D3DXVECTOR4*, UINT) override { return D3DERR_INVALIDCALL; }
  // Refused arrays are not stored, so Has stays false for a name set only this way.
  HRESULT SetMatrixArray(D3DXHANDLE, const D3DXMATRIX*, UINT) override { return D3DERR_INVALIDCALL; }
  HRESULT GetDesc(D3DXEFFECT_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetParameterDesc(D3DXHANDLE, D3DXPARAMETER_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetTechniqueDesc(D3DXHANDLE, D3DXTECHNIQUE_DESC*) override { return D3DERR_INVALIDCALL; }
  HRESULT GetPassDesc(D3DXHANDLE, D3DXPASS_DESC*) override { return D3DERR_INVALIDCALL; }
  D3DXHANDLE GetParameter(D3DXHANDLE, UINT) override { return nullptr; }
  // Techniques can be reached by name only; lookup by index finds none.
  D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
  D3DXHANDLE GetPass(D3DXHANDLE, UINT) override { return nullptr; }
  D3DXHANDLE GetPassByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
  D3DXHANDLE GetAnnotation(D3DXHANDLE, UINT) override { return nullptr; }
  // Accepts every technique, even a null handle.
  HRESULT ValidateTechnique(D3DXHANDLE) override { return D3D_OK; }
  HRESULT FindNextValidTechnique(D3DXHANDLE, D3DXHANDLE*) override { return D3DERR_INVALIDCALL; }
  D3DXHANDLE GetTechniqueByName(LPCSTR pName) override;
  HRESULT SetTechnique(D3DXHANDLE hTechnique) override;
  D3DXHANDLE GetCurrentTechnique() override;
  HRESULT Begin(UINT* pPasses, DWORD Flags) override;
  HRESULT BeginPass(UINT Pass) override;
  HRESULT CommitChanges() override;
  HRESULT EndPass() override;
  HRESULT End() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  // Takes effect at once: later Begin calls report the new count and BeginPass accepts indices
  // below it.
  void SetPasses(UINT passes) { passes_ = passes; }
  UINT Passes() const { return passes_; }

  // True once a value or a texture has been set. Use it to tell an unset parameter from one set to
  // 0 or to a null texture, which Float and Texture answer alike.
  bool Has(const std::string& parameter) const;
  std::vector<float> Floats(const std::string& parameter) const;  // the value as floats
  float Float(const std::string& parameter) const;                // its first float, 0 if unset
  D3DXMATRIX Matrix(const std::string& parameter) const;          // all zeros if unset
  IDirect3DBaseTexture9* Texture(const std::string& parameter) const;

 private:
  // Replaces the whole value of a parameter; a null handle or null data changes nothing.
  HRESULT Store(D3DXHANDLE parameter, const void* data, UINT bytes);
  // Copies out the first bytes of a value, or fails without writing to data.
  HRESULT Load(D3DXHANDLE parameter, void* data, UINT bytes) const;

  UINT passes_;
  // What GetCurrentTechnique answers until SetTechnique is called.
  std::string technique_ = "default";
  // Raw bytes without a type; the vector's size is the size of the last write and bounds what Load
  // gives out.
  std::map<std::string, std::vector<uint8_t>> values_;
  // Plain pointers on which no reference is taken, so a texture must outlive its use through
  // Texture.
  std::map<std::string, IDirect3DBaseTexture9*> textures_;
};
