// Chooses the reader by the file's first bytes, as D3DX does: a name's extension says
// nothing. TGA has no signature, so it is tried last, on a header that fits its rules.
#include <cstring>

#include "image_readers.h"

namespace {

bool StartsWith(const uint8_t* bytes, size_t size, const char* signature) {
  size_t length = std::strlen(signature);
  return size >= length && std::memcmp(bytes, signature, length) == 0;
}

// A headerless DIB opens with its BITMAPINFOHEADER's size: 40, or 108 and 124 for the
// later versions of the header.
bool LooksLikeDib(const uint8_t* bytes, size_t size) {
  if (size < 16) return false;
  uint32_t headerSize = ReadLe32(bytes), planes = ReadLe16(bytes + 12);
  return (headerSize == 40 || headerSize == 108 || headerSize == 124) && planes == 1;
}

}  // namespace

std::string DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& image) {
  if (!bytes || size == 0) return "file is empty";
  image = DecodedImage();
  if (StartsWith(bytes, size, "DDS ")) return ReadDds(bytes, size, image);
  if (StartsWith(bytes, size, "\xff\xd8")) return ReadWithStb(bytes, size, D3DXIFF_JPG, image);
  if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n")) return ReadWithStb(bytes, size, D3DXIFF_PNG, image);
  if (StartsWith(bytes, size, "BM")) return ReadBmp(bytes, size, true, image);
  if (StartsWith(bytes, size, "PF") || StartsWith(bytes, size, "Pf")) return ReadPfm(bytes, size, image);
  if (StartsWith(bytes, size, "P5") || StartsWith(bytes, size, "P6")) return ReadPnm(bytes, size, image);
  if (StartsWith(bytes, size, "#?")) return ReadHdr(bytes, size, image);
  if (LooksLikeDib(bytes, size)) return ReadBmp(bytes, size, false, image);
  if (LooksLikeTga(bytes, size)) return ReadWithStb(bytes, size, D3DXIFF_TGA, image);
  return "not a picture file D3DX reads (JPEG, PNG, BMP, DIB, TGA, PPM, HDR, PFM or DDS)";
}
