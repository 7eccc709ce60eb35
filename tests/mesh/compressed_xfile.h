// compressed_xfile.h — a .X file written compressed as D3DX writes one: "tzip" for text,
// "bzip" for binary, the plain file's size, then MSZIP blocks ("CK" and raw deflate, each
// with the block before as its dictionary), for the tests of the compressed reader.
//
// Use: std::string packed = CompressedXFile(ReadTestFile("quad.x")); a smaller
// `blockSize` makes more blocks of a small file.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>

inline void PutLittleEndian(std::string& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes += char(value >> (8 * i));
}

inline std::string CompressedXFile(const std::string& plain, size_t blockSize = 32768) {
  std::string packed = plain.substr(0, 16);
  packed.replace(8, 4, plain.substr(8, 4) == "txt " ? "tzip" : "bzip");
  PutLittleEndian(packed, uint32_t(plain.size()), 4);
  for (size_t at = 16, previous = 0; at < plain.size();
       previous = std::min(blockSize, plain.size() - at), at += previous) {
    const size_t size = std::min(blockSize, plain.size() - at);
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("zlib");
    if (previous)
      deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(plain.data() + at - previous), uInt(previous));
    std::string block(deflateBound(&stream, uLong(size)), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data() + at));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = uInt(block.size());
    deflate(&stream, Z_FINISH);
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);
    PutLittleEndian(packed, uint32_t(size), 2);
    PutLittleEndian(packed, uint32_t(block.size() + 2), 2);
    packed += "CK" + block;
  }
  return packed;
}
