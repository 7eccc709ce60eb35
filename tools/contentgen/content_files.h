// content_files.h — writes a generated file into the content tree without ever leaving
// a half-written one behind.
//
// WriteFileAtomically creates the folders it needs, writes the bytes to a temporary name
// in the same folder and renames it over the target, so a reader (or a build interrupted
// midway) sees the old file or the new one, never a part. Returns false with errno's
// reason in `error`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
