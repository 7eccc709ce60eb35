// D3DXGetImageInfoFromFileW and D3DXGetImageInfoFromFileA: the file is decoded whole, so
// a file that would fail to load fails here too, with the same report line.
#include <platform/media_path.h>

#include "image_file.h"

HRESULT WINAPI D3DXGetImageInfoFromFileW(LPCWSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pSrcFile || !pSrcInfo) return D3DERR_INVALIDCALL;
  DecodedImage image;
  std::string name;
  const HRESULT result = LoadImageFile(pSrcFile, image, name);
  if (SUCCEEDED(result)) *pSrcInfo = ImageInfoOf(image);
  return result;
}

HRESULT WINAPI D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pSrcFile) return D3DERR_INVALIDCALL;
  return D3DXGetImageInfoFromFileW(WidenString(pSrcFile).c_str(), pSrcInfo);
}
