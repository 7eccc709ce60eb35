#include "content_tree.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* kContentFolders[] = {"Data", "Textures", "UI"};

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

ShowFolder::ShowFolder(const fs::path& program, const std::string& name) : source_(program.parent_path()) {
  std::string pattern = (fs::temp_directory_path() / ("quellbright-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for " + name);
  path_ = pattern;
  program_ = path_ / program.filename();
  std::error_code linkError;
  fs::create_hard_link(program, program_, linkError);
  if (linkError) fs::copy_file(program, program_);
  for (const fs::path& file : ContentFiles(source_)) {
    fs::create_directories((path_ / file).parent_path());
    fs::create_symlink(source_ / file, path_ / file);
  }
}

ShowFolder::~ShowFolder() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ShowFolder::Rewrite(const fs::path& relative, const std::string& bytes) const {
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
