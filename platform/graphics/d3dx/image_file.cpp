/*
 * Resolves a Windows path to a media file, reads it whole and has DecodeImage turn it into pixels,
 * reporting any failure under the file's name.
 */
#include "image_file.h"

#include <platform/media_path.h>
#include <platform/report.h>

#include <fstream>
#include <iterator>

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Reaching the end does not set bad, so an empty file passes here and is refused by DecodeImage.
  return !file.bad();
}

}  // namespace

HRESULT LoadImageFile(LPCWSTR windowsPath, DecodedImage& image, std::string& name) {
  // Set before anything can fail, because the reports below and the caller's later ones use it.
  name = MediaFileName(std::wstring_view(windowsPath));
  const std::string path = FindMediaFile(std::wstring_view(windowsPath));
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) {
    Report(name, path.empty() ? "file not found" : "file cannot be read");
    return D3DERR_INVALIDCALL;
  }
  const std::string reason = DecodeImage(bytes.data(), bytes.size(), image);
  if (!reason.empty()) {
    Report(name, reason);
    return D3DXERR_INVALIDDATA;
  }
  return D3D_OK;
}

D3DXIMAGE_INFO ImageInfoOf(const DecodedImage& image) {
  return {image.width, image.height, 1, UINT(image.levels.size()), image.format, image.resourceType, image.fileFormat};
}
