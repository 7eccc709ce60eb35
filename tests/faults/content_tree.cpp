/*
 * Lists the content under a build folder and lays out a throwaway folder of the show in the
 * temporary directory. The list holds paths relative to the build folder, so one path names the
 * same file in both trees: the constructor joins it to source_ and path_ to place the file,
 * Rewrite and Remove change only the entry under path_, and Original reads under source_.
 */
#include "content_tree.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* kContentFolders[] = {"Data", "Textures", "UI"};

// A hard link where the file system allows one, a copy where it does not.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code linkError;
  fs::create_hard_link(from, to, linkError);
  if (linkError) fs::copy_file(from, to);
}

}  // namespace

std::vector<fs::path> ContentFiles(const fs::path& buildFolder) {
  std::vector<fs::path> files;
  for (const char* folder : kContentFolders) {
    if (!fs::is_directory(buildFolder / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(buildFolder / folder))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), buildFolder));
  }
  std::sort(files.begin(), files.end());
  return files;
}

ShowFolder::ShowFolder(const fs::path& program, const std::string& name, FolderContent content)
    : source_(program.parent_path()) {
  std::string pattern = (fs::temp_directory_path() / ("quellbright-" + name + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place, so pattern holds the real folder name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for " + name);
  path_ = pattern;
  program_ = path_ / program.filename();
  LinkOrCopy(program, program_);
  for (const fs::path& file : ContentFiles(source_)) {
    fs::create_directories((path_ / file).parent_path());
    if (content == FolderContent::kOwnFiles)
      LinkOrCopy(source_ / file, path_ / file);
    else
      fs::create_symlink(source_ / file, path_ / file);
  }
  // mkdtemp opens the folder to its owner alone (0700); adding read and search for group and
  // others makes it 0755.
  if (content == FolderContent::kOwnFiles)
    fs::permissions(path_,
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
}

ShowFolder::~ShowFolder() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ShowFolder::Rewrite(const fs::path& relative, const std::string& bytes) const {
  // The entry may be a link, and writing through it would overwrite the build folder's real file;
  // with it gone, the stream creates a separate one.
  fs::remove(path_ / relative);
  std::ofstream(path_ / relative, std::ios::binary) << bytes;
}

void ShowFolder::Remove(const fs::path& relative) const {
  fs::remove(path_ / relative);
}

std::string ShowFolder::Original(const fs::path& relative) const {
  std::ifstream in(source_ / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
