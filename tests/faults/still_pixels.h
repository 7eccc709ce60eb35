// still_pixels.h — a still the program wrote, as R, G, B bytes (empty when there is none).
#pragma once

#include <filesystem>
#include <vector>

std::vector<unsigned char> StillPixels(const std::filesystem::path& png);
