// xfile_inflate.h — a compressed .X file ("tzip" text or "bzip" binary) made plain.
//
// Use: if (IsCompressedXFile(bytes)) plain = InflateXFile(bytes); ParseXFile then reads
// `plain`, whose header says "txt " or "bin ". The body is MSZIP: after the 16-byte header,
// the size of the plain file, then blocks, each the size it
// inflates to (at most 32 KiB) and its compressed size (2 bytes each), "CK" and a raw
// deflate stream that may refer back to the block before it. Every fault (a block past the
// end of the file, bad deflate data, sizes that do not add up) throws XFileError; no more
// is allocated than the blocks actually inflate to.
#pragma once

#include <string>
#include <string_view>

bool IsCompressedXFile(std::string_view bytes);
std::string InflateXFile(std::string_view bytes);
