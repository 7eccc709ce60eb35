// image_files.h — encodes an Image into the bytes of a picture file.
//
// EncodePicture picks the format from the file name's extension: ".png" keeps the alpha
// channel, ".jpg" (quality 92) and ".bmp" (24-bit) drop it, both through stb_image_write;
// ".dds" is dds_writer.h's uncompressed 32-bit surface. Everything is encoded into
// memory, so the caller can write the file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"

// Empty when the extension is not one of the four.
std::vector<uint8_t> EncodePicture(const Image& image, std::string_view fileName);
