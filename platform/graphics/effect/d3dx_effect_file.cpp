// D3DXCreateEffectFromFileW: finds and reads the effect file, then builds the effect, from
// HLSL (hlsl_effect.h) or from the older format (d3dx_effect.h), or reports, naming the
// file, why it could not.
#include <platform/media_path.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "d3dx_effect.h"
#include "fx_reader.h"
#include "hlsl_effect.h"

namespace {

// Effect files are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kLargestEffectFile = 1 << 20;

// Hands the message to the caller's error buffer as D3DX does, NUL-terminated.
void StoreErrors(const std::string& message, LPD3DXBUFFER* ppCompilationErrors) {
  // The error buffer is optional in D3DX, so a caller that passes none simply gets no text.
  // Otherwise the pointer is set to null first and stays null if the buffer cannot be made, which
  // leaves the caller with nothing half-filled to release.
  if (!ppCompilationErrors) return;
  *ppCompilationErrors = nullptr;
  LPD3DXBUFFER buffer = nullptr;
  // The extra byte is for the terminating NUL, so a 10-character message takes an 11-byte buffer.
  // The copy below takes the same count from c_str(), which has that NUL at its end.
  if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(message.size() + 1), &buffer)) || !buffer) return;
  std::memcpy(buffer->GetBufferPointer(), message.c_str(), message.size() + 1);
  *ppCompilationErrors = buffer;
}

// Reports and stores the same failure, then returns hr unchanged so that callers can write `return
// Fail(...)`. Subject "a.fx:12" and reason "bad type" give the stored text "a.fx:12: bad type".
HRESULT Fail(HRESULT hr, const std::string& subject, const std::string& reason, LPD3DXBUFFER* ppCompilationErrors) {
  Report(subject, reason);
  StoreErrors(subject + ": " + reason, ppCompilationErrors);
  return hr;
}

// The text of a file, or false when it cannot be read or is far too large.
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // Opening with `ate` puts the position at the end, so tellg() is the size in bytes. A file that
  // did not open counts as -1, which the next line refuses together with sizes over the limit.
  std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size < 0 || size > kLargestEffectFile) return false;
  text.assign(static_cast<size_t>(size), '\0');
  // Reading has to start from the beginning again, as the open left the position at the end. A
  // short read sets the stream's fail state and so returns false; an empty file reads zero bytes
  // and succeeds with empty text.
  file.seekg(0);
  return static_cast<bool>(file.read(text.data(), size));
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/a.fx" gives "fx/". A
// path without a slash gives "", which makes the joined name relative to the working folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// #include "x" through the caller's ID3DXInclude, or else relative to the including file.
effect::IncludeReader IncludeFiles(const std::string& effectPath, LPD3DXINCLUDE include) {
  // The path is captured by value, but `include` is a bare pointer with no reference taken, so the
  // caller's object must outlive each use of this reader.
  return [effectPath, include](const std::string& name, const std::string& includer, std::string& text) {
    if (include) {
      LPCVOID data = nullptr;
      UINT bytes = 0;
      if (FAILED(include->Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes)) || !data) return false;
      // The data belongs to the include object until Close, so it is copied out first. The byte
      // count sets the length, and the data needs no NUL at its end.
      text.assign(static_cast<const char*>(data), bytes);
      include->Close(data);
      return true;
    }
    // An empty includer stands for the effect file itself. With includer "fx/lib/b.fxh", the name
    // "c.fxh" is read from "fx/lib/c.fxh"; a name that starts with a slash is used as it is.
    const std::string folder = FolderOf(includer.empty() ? effectPath : includer);
    return ReadWholeFile(name.size() > 0 && name[0] == '/' ? name : folder + name, text);
  };
}

HRESULT CreateFromHlsl(LPDIRECT3DDEVICE9 device, const std::string& text, const std::string& path,
                       const std::string& name, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPD3DXEFFECT* ppEffect,
                       LPD3DXBUFFER* ppCompilationErrors) {
  std::vector<effect::Macro> macros;
  // The array has no count: it ends at the entry whose Name is null, and a null `defines` means no
  // macros. A macro without a Definition becomes one with empty text.
  for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
    macros.push_back({macro->Name, macro->Definition ? macro->Definition : ""});
  std::string errors;
  HRESULT hr = effect::CreateHlslEffect(device, text, name, macros, IncludeFiles(path, include), ppEffect, errors);
  if (SUCCEEDED(hr)) return D3D_OK;
  // One line on stderr, the first; the buffer holds them all.
  std::string first = errors.substr(0, errors.find('\n'));
  // Splits "subject: reason" at the first colon followed by a space, so a colon inside "a.fx:12"
  // does not cut the subject short. Without such a separator the whole line is the subject and the
  // reason is empty.
  size_t split = first.find(": ");
  Report(first.substr(0, split), split == std::string::npos ? "" : first.substr(split + 2));
  StoreErrors(errors, ppCompilationErrors);
  return hr;
}

// HLSL, or the older format when the text declares its programs as that format does.
HRESULT CreateFromText(LPDIRECT3DDEVICE9 device, const std::string& text, const std::string& path,
                       const std::string& name, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPD3DXEFFECT* ppEffect,
                       LPD3DXBUFFER* ppCompilationErrors) {
  // The text alone decides the format, not the file's extension. Macros and the include object go
  // to the HLSL branch only, since the older format has no preprocessor.
  if (effect::LooksLikeHlsl(text))
    return CreateFromHlsl(device, text, path, name, defines, include, ppEffect, ppCompilationErrors);
  effect::SourceError error;
  // When the path has no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
  // path is kept. That is the case for "memory".
  const std::string fileName = path.substr(path.find_last_of('/') + 1);
  HRESULT hr = effect::CreateEffectFromText(device, text, fileName, ppEffect, error);
  if (FAILED(hr)) return Fail(hr, name + ":" + std::to_string(error.line), error.message, ppCompilationErrors);
  return D3D_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateEffectFromFileW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, const D3DXMACRO* pDefines,
                                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                         LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  // Bad arguments return without a report or a message, as there may be no name to give. Past this
  // point *ppEffect is null until an effect has been built.
  if (!pDevice || !pSrcFile || !ppEffect) return D3DERR_INVALIDCALL;
  *ppEffect = nullptr;
  // A device that has its own object factory takes the whole call, before any file is looked for,
  // with the arguments as given. Flags and pPool are used on this route only.
  if (IObjectFactory* factory = FindObjectFactory(pDevice))
    return factory->CreateEffectFromFile(pSrcFile, pDefines, pInclude, Flags, pPool, ppEffect, ppCompilationErrors);

  const std::string path = FindMediaFile(pSrcFile);
  const std::string name = MediaFileName(pSrcFile);  // in messages
  if (path.empty()) return Fail(D3DERR_NOTFOUND, name, "no such file", ppCompilationErrors);
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // The size is looked at here just to tell "too large" from "cannot be read", because
  // ReadWholeFile answers false for both. A file that will not open gives -1, passes this test and
  // fails in the read below.
  std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size > kLargestEffectFile)
    return Fail(D3DXERR_INVALIDDATA, name, "too large for an effect file", ppCompilationErrors);
  std::string text;
  if (!ReadWholeFile(path, text)) return Fail(D3DERR_NOTFOUND, name, "cannot be read", ppCompilationErrors);
  return CreateFromText(pDevice, text, path, name, pDefines, pInclude, ppEffect, ppCompilationErrors);
}

HRESULT WINAPI D3DXCreateEffectFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, const D3DXMACRO* pDefines,
                                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                         LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  // Needed before the next line, as building a std::string from a null pointer is undefined.
  if (!pSrcFile) return D3DERR_INVALIDCALL;
  const std::string narrow(pSrcFile);
  // Widens one char at a time without decoding, so ASCII names come through unchanged.
  const std::wstring wide(narrow.begin(), narrow.end());
  return D3DXCreateEffectFromFileW(pDevice, wide.c_str(), pDefines, pInclude, Flags, pPool, ppEffect,
                                   ppCompilationErrors);
}

// pSkipConstants names constants the program sets itself; every program here sets its
// constants through the effect, so it changes nothing.
HRESULT WINAPI D3DXCreateEffectFromFileExW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, const D3DXMACRO* pDefines,
                                           LPD3DXINCLUDE pInclude, LPCSTR, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                           LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  return D3DXCreateEffectFromFileW(pDevice, pSrcFile, pDefines, pInclude, Flags, pPool, ppEffect, ppCompilationErrors);
}

HRESULT WINAPI D3DXCreateEffectFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, const D3DXMACRO* pDefines,
                                           LPD3DXINCLUDE pInclude, LPCSTR, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                           LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  return D3DXCreateEffectFromFileA(pDevice, pSrcFile, pDefines, pInclude, Flags, pPool, ppEffect, ppCompilationErrors);
}

// From memory: messages name the effect "memory", and #include finds files through the
// caller's ID3DXInclude or from the working folder.
HRESULT WINAPI D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                                LPD3DXINCLUDE pInclude, DWORD, LPD3DXEFFECTPOOL, LPD3DXEFFECT* ppEffect,
                                LPD3DXBUFFER* ppCompilationErrors) {
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  if (!pDevice || !pSrcData || !ppEffect) return D3DERR_INVALIDCALL;
  *ppEffect = nullptr;
  if (SrcDataLen > kLargestEffectFile)
    return Fail(D3DXERR_INVALIDDATA, "memory", "too large for an effect", ppCompilationErrors);
  // Takes exactly SrcDataLen bytes, so the caller's data needs no NUL at its end. Passing "memory"
  // as the path gives FolderOf no slash to find, hence the lookup of includes from the working
  // folder.
  const std::string text(static_cast<const char*>(pSrcData), SrcDataLen);
  return CreateFromText(pDevice, text, "memory", "memory", pDefines, pInclude, ppEffect, ppCompilationErrors);
}

HRESULT WINAPI D3DXCreateEffectEx(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen,
                                  const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, LPCSTR, DWORD Flags,
                                  LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors) {
  return D3DXCreateEffect(pDevice, pSrcData, SrcDataLen, pDefines, pInclude, Flags, pPool, ppEffect,
                          ppCompilationErrors);
}
