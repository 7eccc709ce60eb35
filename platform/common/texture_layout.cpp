/*
 * Maps a Direct3D format to its block's edge in pixels and its bytes per block; uncompressed
 * formats count as one-pixel blocks.
 */
#include <platform/texture_layout.h>

TextureLayout LayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_P8:
      return {1, 1};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_R16F:
      return {1, 2};
    case D3DFMT_R8G8B8:
      return {1, 3};
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return {1, 4};
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return {1, 8};
    case D3DFMT_A32B32G32R32F:
      return {1, 16};
    // A 4x4 block takes 8 bytes, so a 256-pixel row of blocks is 64 * 8 = 512 bytes.
    case D3DFMT_DXT1:
      return {4, 8};
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return {4, 16};
    // Zero bytes marks a format not listed here; check before dividing by it.
    default:
      return {1, 0};
  }
}
