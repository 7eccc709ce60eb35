// texel_formats.h — the texture formats the device keeps, and their texels as GL takes
// them: what a format holds, widened to 8-bit R, G, B, A (its missing channels as
// Direct3D 9 samples them: alpha 1 without alpha, black with alpha alone, luminance in
// red, green and blue), or for the two float formats the GL type of their samples.
//
// Use: if (!KeepsTextureFormat(format)) refuse; RowToRgba8(format, row, count, rgba).
// Block formats go through dxt_blocks.h instead.
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>

#include "gl/gl_api.h"

// A8R8G8B8, X8R8G8B8, the 16-bit colour formats, L8, A8L8, A8, DXT1/3/5 and the two
// float formats.
bool KeepsTextureFormat(D3DFORMAT format);
// The float formats' GL sample type (GL_HALF_FLOAT, GL_FLOAT); 0 for the others.
GLenum FloatSampleType(D3DFORMAT format);
// `count` texels of a pixel format (not a block or float one) as 8-bit R, G, B, A.
void RowToRgba8(D3DFORMAT format, const uint8_t* row, size_t count, uint8_t* rgba);
