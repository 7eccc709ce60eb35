// D3DXCreateEffectFromFileW: finds and reads the effect file, then builds the effect
// (d3dx_effect.h) or reports, naming the file, why it could not.
#include <platform/media_path.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "d3dx_effect.h"

namespace {

// Effect files are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kLargestEffectFile = 1 << 20;

// Hands the message to the caller's error buffer as D3DX does, NUL-terminated.
void StoreErrors(const std::string& message, LPD3DXBUFFER* ppCompilationErrors) {
  if (!ppCompilationErrors) return;
  *ppCompilationErrors = nullptr;
  LPD3DXBUFFER buffer = nullptr;
  // The extra byte carries the terminating NUL. If the buffer cannot be created, the caller's
  // pointer stays null and that failure is dropped, so Fail still returns the reason the effect
  // failed.
  if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(message.size() + 1), &buffer)) || !buffer) return;
  std::memcpy(buffer->GetBufferPointer(), message.c_str(), message.size() + 1);
  *ppCompilationErrors = buffer;
}

// Sends one failure to both the report and the caller's buffer, where it is joined as "subject:
// reason", and hands hr back so a caller can return it in one statement.
HRESULT Fail(HRESULT hr, const std::string& subject, const std::string& reason, LPD3DXBUFFER* ppCompilationErrors) {
  Report(subject, reason);
  StoreErrors(subject + ": " + reason, ppCompilationErrors);
  return hr;
}

}  // namespace

HRESULT WINAPI D3DXCreateEffectFromFileW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, const D3DXMACRO* pDefines,
                                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                         LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  if (!pDevice || !pSrcFile || !ppEffect) return D3DERR_INVALIDCALL;
  *ppEffect = nullptr;
  // A device with a factory of its own takes the whole call. The code below does not use pDefines,
  // pInclude, Flags or pPool.
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateEffectFromFile(pSrcFile, pDefines, pInclude, Flags, pPool, ppEffect, ppCompilationErrors);

  const std::string path = FindMediaFile(pSrcFile);
  const std::string name = MediaFileName(pSrcFile);  // in messages
  if (path.empty()) return Fail(D3DERR_NOTFOUND, name, "no such file", ppCompilationErrors);
  // Opening at the end lets tellg give the size; a failed open and a failed tellg both come out as
  // -1.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size < 0) return Fail(D3DERR_NOTFOUND, name, "cannot be read", ppCompilationErrors);
  if (size > kLargestEffectFile)
    return Fail(D3DXERR_INVALIDDATA, name, "too large for an effect file", ppCompilationErrors);
  std::string text(static_cast<size_t>(size), '\0');
  // Needed because the file was opened at its end.
  file.seekg(0);
  if (!file.read(text.data(), size)) return Fail(D3DERR_NOTFOUND, name, "cannot be read", ppCompilationErrors);

  effect::SourceError error;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  const std::string fileName = path.substr(path.find_last_of('/') + 1);
  HRESULT hr = effect::CreateEffectFromText(pDevice, text, fileName, ppEffect, error);
  if (FAILED(hr)) return Fail(hr, name + ":" + std::to_string(error.line), error.message, ppCompilationErrors);
  return D3D_OK;
}
