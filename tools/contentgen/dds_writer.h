// dds_writer.h — writes an Image as an uncompressed 32-bit DDS file.
//
// The layout is the plain DirectDraw surface: "DDS ", a 124-byte header with the size,
// pitch and an A8R8G8B8 pixel format (masks 0x00FF0000, 0x0000FF00, 0x000000FF,
// 0xFF000000), then the rows top first, each pixel stored B, G, R, A. One level, no mip
// chain, no cube faces, no compression.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

std::vector<uint8_t> EncodeDds(const Image& image);
