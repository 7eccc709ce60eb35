// DXUTFindDXSDKMediaFileCch over the platform's media search.
#include <DXUT.h>
#include <platform/media_path.h>

#include <cwchar>

HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* strDestPath, int cchDest, LPCWSTR strFilename) {
  if (!strDestPath || cchDest < 1 || !strFilename) return E_INVALIDARG;
  std::string found = FindMediaFile(std::wstring_view(strFilename));
  if (found.empty()) {
    // The name comes back unchanged, so a caller that ignores the result still has one to show.
    std::wcsncpy(strDestPath, strFilename, static_cast<size_t>(cchDest) - 1);
    strDestPath[cchDest - 1] = L'\0';
    return D3DERR_NOTFOUND;
  }
  std::wstring path = WidenString(found);
  if (path.size() + 1 > static_cast<size_t>(cchDest)) return E_INVALIDARG;
  std::wmemcpy(strDestPath, path.c_str(), path.size() + 1);
  return S_OK;
}
