// content_files.cpp — temporary file plus rename.
#include "content_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  std::error_code code;
  // A bare file name has no folder to create. Folders that already exist are not an error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), code);
  if (code) {
    error = code.message();
    return false;
  }
  std::filesystem::path temporary = path;
  // Appended to the full name, so og3.png becomes og3.png.partial in the same folder, where a
  // rename can replace the target in one step.
  temporary += ".partial";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may only reach the disk then.
  written = (std::fclose(file) == 0) && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
