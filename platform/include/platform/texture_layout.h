// texture_layout.h — how Direct3D 9 lays out the bytes of a texture level of each format
// a texture may have: rows of pixels, or for DXT1/3/5 rows of 4 x 4 blocks.
//
// Use: TextureLayout layout = LayoutOf(D3DFMT_DXT1); layout.Pitch(width) is the bytes of a
// row (of blocks), layout.Bytes(width, height) a whole level, layout.Offset(pitch, x, y)
// where a lock of a rect from (x, y) starts. LayoutOf gives blockBytes 0 for a format
// that is not a texture format, which callers refuse. The GL device and the recording
// device share it, so both lock as Direct3D does.
#pragma once

#include <d3d9.h>

#include <cstddef>

struct TextureLayout {
  UINT blockSide = 1;   // 4 for the block formats, 1 for pixel rows
  UINT blockBytes = 0;  // bytes of a pixel, or of a block

  UINT Pitch(UINT width) const { return (width + blockSide - 1) / blockSide * blockBytes; }
  size_t Bytes(UINT width, UINT height) const { return size_t(Pitch(width)) * ((height + blockSide - 1) / blockSide); }
  size_t Offset(size_t pitch, UINT x, UINT y) const {
    return y / blockSide * pitch + size_t(x / blockSide) * blockBytes;
  }
};

TextureLayout LayoutOf(D3DFORMAT format);
