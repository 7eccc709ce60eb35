// texel_encode.h — a level of 8-bit B, G, R, A pixels written into a locked texture level
// of any format the device keeps, as D3DX converts a picture to the asked format: channels
// narrowed with rounding, luminance from red, green and blue by their Rec. 709 weights,
// the floats as 0..1, DXT1/3/5 as 4 x 4 blocks (a level's edge blocks repeat its last row
// and column).
//
// Use: EncodeLevel(desc.Format, pixels, width, height, locked.pBits, locked.Pitch).
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>

void EncodeLevel(D3DFORMAT format, const uint8_t* bgra, UINT width, UINT height, uint8_t* bits, size_t pitch);
