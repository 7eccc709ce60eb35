/*
 * Finds the real file behind a Windows-style path on a file system where case matters. The path is
 * split into components, and each is matched against the directory entries under one root after
 * another: the executable's folder, the working directory, then the installed content folder. The
 * folders are process-wide settings without a lock, so they should be set before other threads
 * look anything up. Wide paths are converted to UTF-8 first and then take the same route.
 */
#include <dirent.h>
#include <platform/media_path.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

// Until SetExecutableFolder is called this is the working directory.
std::string& ExecutableFolderStorage() {
  static std::string folder = ".";
  return folder;
}

std::string& InstalledContentFolderStorage() {
  static std::string folder;
  return folder;
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The entry of `folder` whose name equals `name` without regard to case; an exact match wins.
std::string FindEntry(const std::string& folder, const std::string& name) {
  struct stat info;
  // Saves reading the directory when the spelling is already right.
  if (stat((folder + "/" + name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    // Among several names that differ only in case, the first in directory order is taken, and
    // that order is not sorted.
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Splits a Windows-style relative path into its components; empty when the path is
// absolute or climbs out of its root.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  if (path.empty() || path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':')) return {};
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      // Doubled or trailing separators add no empty component.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  for (const std::string& p : parts)
    if (p == "..") return {};
  return parts;
}

// Follows a single match at each level and never goes back: if both `Data` and `data` exist, a
// request for `Data\a.ogg` looks only in `Data`.
std::string FindUnder(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    std::string entry = FindEntry(path, part);
    if (entry.empty()) return {};
    path += "/" + entry;
  }
  // A folder of the right name does not count as a match.
  return IsFile(path) ? path : std::string();
}

// The file and the root it was found under; both empty when there is none.
struct FoundMedia {
  std::string root;
  std::string path;
};

FoundMedia FindMedia(std::string_view windowsPath) {
  const std::vector<std::string> parts = Components(windowsPath);
  if (parts.empty()) return {};
  // The first root that has the file wins, so a copy beside the executable hides an installed one.
  for (const std::string& root : {ExecutableFolderStorage(), std::string("."), InstalledContentFolderStorage()}) {
    if (root.empty()) continue;
    std::string found = FindUnder(root, parts);
    if (!found.empty()) return {root, std::move(found)};
  }
  return {};
}

}  // namespace

std::string FindMediaFile(std::string_view windowsPath) {
  return FindMedia(windowsPath).path;
}

std::string MediaFileName(std::string_view windowsPath) {
  const FoundMedia found = FindMedia(windowsPath);
  // Cuts the root and its slash, leaving the spelling on disk: `MUSIC\A.OGG` found as
  // `./music/a.ogg` under `.` gives `music/a.ogg`.
  if (!found.path.empty()) return found.path.substr(found.root.size() + 1);
  // With no such file the requested spelling is kept and only the separators change.
  std::string name(windowsPath);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}
std::string MediaFileName(std::wstring_view windowsPath) {
  return MediaFileName(NarrowString(windowsPath));
}

std::string FindMediaFile(std::wstring_view windowsPath) {
  return FindMediaFile(NarrowString(windowsPath));
}

void SetExecutableFolder(std::string folder) {
  ExecutableFolderStorage() = std::move(folder);
}
const std::string& ExecutableFolder() {
  return ExecutableFolderStorage();
}

void SetInstalledContentFolder(std::string folder) {
  InstalledContentFolderStorage() = std::move(folder);
}
const std::string& InstalledContentFolder() {
  return InstalledContentFolderStorage();
}

// Swaps the folder that holds the program for `share`: `/usr/bin/show` gives `/usr/share/show`. A
// relative path, or one that ends in a slash, gives an empty string, which FindMedia skips as a
// root.
std::string InstalledContentFolderFor(std::string_view executablePath) {
  if (executablePath.empty() || executablePath[0] != '/') return {};
  const size_t nameStart = executablePath.rfind('/') + 1;
  if (nameStart == executablePath.size()) return {};
  const std::string_view folder = executablePath.substr(0, nameStart - 1);
  const std::string_view prefix = folder.substr(0, folder.empty() ? 0 : folder.rfind('/'));
  return std::string(prefix).append("/share/").append(executablePath.substr(nameStart));
}

// Encodes each wchar_t as one UTF-8 code point: U+00E9 becomes the bytes C3 A9.
std::string NarrowString(std::wstring_view text) {
  std::string out;
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring WidenString(std::string_view text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    uint32_t code = c;
    // The lead byte tells how many continuation bytes follow.
    size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Strips the length marker from the lead byte: C3 leaves 3, and A9 then adds its low six bits
    // to make E9.
    if (extra) code = c & (0x3F >> extra);
    // A sequence cut off by the end of the text yields the bits read so far, without reading past
    // it.
    for (size_t k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    out += static_cast<wchar_t>(code);
    i += extra + 1;
  }
  return out;
}
