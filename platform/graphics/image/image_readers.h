// image_readers.h — the readers DecodeImage chooses between, one per kind of file; each
// fills `image` or returns why it cannot. The readers of this folder only.
#pragma once

#include "image_decode.h"

// Little-endian fields, read from bytes the caller knows are there.
inline uint32_t ReadLe16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
inline uint32_t ReadLe32(const uint8_t* p) {
  return ReadLe16(p) | ReadLe16(p + 2) << 16;
}

// Whether a picture of these sides may be decoded at all.
inline bool ImageSidesFit(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kLargestImageSide && height <= kLargestImageSide;
}

// Sets the picture's fields and gives its level 0 to fill, width * height B, G, R, A
// pixels of 0.
inline std::vector<uint8_t>& FirstLevel(DecodedImage& image, UINT width, UINT height, D3DXIMAGE_FILEFORMAT fileFormat,
                                        D3DFORMAT format) {
  image.width = width;
  image.height = height;
  image.fileFormat = fileFormat;
  image.format = format;
  return image.levels.emplace_back(size_t(width) * height * 4, 0);
}

// A float sample as D3DX converts it to 8 bits: clamped to 0..1, rounded.
inline uint8_t UnitToByte(float value) {
  if (!(value > 0)) return 0;  // also NaN
  return value >= 1 ? 255 : uint8_t(value * 255 + 0.5f);
}

// Reads the text header of a PPM, PGM or PFM file: numbers between white space and
// # comments, never past `end`.
class TextHeader {
 public:
  TextHeader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
  // The next unsigned whole number (false if none, or above `largest`).
  bool Unsigned(uint64_t largest, uint64_t& value);
  // The next token as text, at most 32 characters.
  bool Token(std::string& token);
  // The one white-space byte that ends the header; the samples follow it.
  bool EndOfHeader();
  const uint8_t* At() const { return at_; }

 private:
  void SkipSpace();
  const uint8_t* at_;
  const uint8_t* end_;
};

std::string ReadDds(const uint8_t* bytes, size_t size, DecodedImage& image);
std::string ReadPfm(const uint8_t* bytes, size_t size, DecodedImage& image);
std::string ReadPnm(const uint8_t* bytes, size_t size, DecodedImage& image);  // binary PGM (P5) and PPM (P6)
std::string ReadHdr(const uint8_t* bytes, size_t size, DecodedImage& image);  // Radiance RGBE, flat or run-length
// BMP with the 14-byte file header, or a headerless DIB (`fileHeader` false): RLE8 and
// RLE4 pictures are read here, every other one by stb_image.
std::string ReadBmp(const uint8_t* bytes, size_t size, bool fileHeader, DecodedImage& image);
std::string ReadRunLengthBmp(const uint8_t* bytes, size_t size, DecodedImage& image);

// Through stb_image: JPEG, PNG, uncompressed BMP and TGA.
bool LooksLikeTga(const uint8_t* bytes, size_t size);
std::string ReadWithStb(const uint8_t* bytes, size_t size, D3DXIMAGE_FILEFORMAT fileFormat, DecodedImage& image);
