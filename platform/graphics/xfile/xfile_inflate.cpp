// The one file that speaks to zlib: each MSZIP block is inflated raw, with the block
// before it as the dictionary.
#include "xfile_inflate.h"

#include <zlib.h>

#include <cstdint>

#include "xfile_tokens.h"

namespace {

constexpr size_t kHeaderBytes = 16, kBlockLargest = 32768;

uint32_t ReadLe(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

// Inflates one block's raw deflate data into exactly `size` bytes at the end of `plain`,
// the `dictionary` bytes before them being the block before.
void InflateBlock(std::string_view data, size_t size, size_t dictionary, std::string& plain) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw XFileError("compressed .X: zlib cannot start");
  const size_t start = plain.size();
  plain.resize(start + size);
  int status = Z_OK;
  if (dictionary)
    status = inflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(plain.data() + start - dictionary),
                                  uInt(dictionary));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(plain.data() + start);
  stream.avail_out = uInt(size);
  if (status == Z_OK) status = inflate(&stream, Z_FINISH);
  const size_t made = size - stream.avail_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || made != size)
    throw XFileError("compressed .X: block at byte " + std::to_string(start) + " of the plain file is corrupt" +
                     (status == Z_STREAM_END || status == Z_BUF_ERROR ? " (it does not inflate to its size)" : ""));
}

}  // namespace

bool IsCompressedXFile(std::string_view bytes) {
  return bytes.size() >= kHeaderBytes && bytes.substr(0, 4) == "xof " &&
         (bytes.substr(8, 4) == "tzip" || bytes.substr(8, 4) == "bzip");
}

std::string InflateXFile(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes + 4) throw XFileError("compressed .X: the plain size is missing");
  const uint64_t declared = ReadLe(bytes, kHeaderBytes, 4);
  std::string plain(bytes.substr(0, kHeaderBytes));
  plain.replace(8, 4, bytes.substr(8, 4) == "tzip" ? "txt " : "bin ");
  size_t previous = 0;  // the size of the block before, the next one's dictionary
  for (size_t at = kHeaderBytes + 4; at < bytes.size();) {
    if (bytes.size() - at < 6) throw XFileError("compressed .X: truncated block header");
    const size_t size = ReadLe(bytes, at, 2), packed = ReadLe(bytes, at + 2, 2);
    if (size == 0 || size > kBlockLargest)
      throw XFileError("compressed .X: block size " + std::to_string(size) + " is not 1 to 32768");
    if (packed < 2 || bytes.size() - at - 4 < packed) throw XFileError("compressed .X: truncated block");
    if (bytes.substr(at + 4, 2) != "CK") throw XFileError("compressed .X: a block does not start with \"CK\"");
    if (plain.size() - kHeaderBytes + size > declared)
      throw XFileError("compressed .X: the blocks inflate to more than the header's size");
    InflateBlock(bytes.substr(at + 6, packed - 2), size, previous, plain);
    previous = size;
    at += 4 + packed;
  }
  // The size is that of the whole plain file; one without its header is taken too.
  if (plain.size() != declared && plain.size() - kHeaderBytes != declared)
    throw XFileError("compressed .X: the blocks inflate to " + std::to_string(plain.size()) +
                     " bytes, the header says " + std::to_string(declared));
  return plain;
}
