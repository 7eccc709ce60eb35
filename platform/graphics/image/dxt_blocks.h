// dxt_blocks.h — the 4 x 4 blocks of DXT1, DXT3 and DXT5 levels decoded to 8-bit B, G, R,
// A pixels, for devices without S3TC and for readers of DDS files; and pixels encoded to
// blocks, for D3DX's conversion of a picture to a block format.
//
// Use: DecodeDxtLevel(D3DFMT_DXT1, blocks, width, height, bgra) with DxtLevelBytes(format,
// width, height) bytes of blocks and width * height * 4 bytes of pixels. Blocks are
// stored row of blocks after row of blocks, left to right; the pixels of a block past the
// level's right or bottom edge are dropped. The interpolated colours are rounded to
// the nearest 8-bit value, which is within the format's own error.
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>

// Whether `format` is one of the three block formats.
bool IsDxtFormat(D3DFORMAT format);
// The bytes of one block: 8 for DXT1, 16 for DXT3 and DXT5.
size_t DxtBlockBytes(D3DFORMAT format);
// The bytes of a level of these sides: whole blocks, at least one.
size_t DxtLevelBytes(D3DFORMAT format, size_t width, size_t height);
void DecodeDxtLevel(D3DFORMAT format, const uint8_t* blocks, size_t width, size_t height, uint8_t* bgra);
// One block from 16 B, G, R, A pixels, row after row: the colours' bounding box gives the end
// points, each pixel the nearest of the block's colours (and alphas). DXT1 takes the
// three-colour form, its fourth colour transparent black, when a pixel's alpha is below 128.
void EncodeDxtBlock(D3DFORMAT format, const uint8_t* bgra, uint8_t* block);
