// content_tree.h — the generated content, and private copies of the show to break.
//
// ContentFiles lists the files the content generators made beside the program (Data/,
// Textures/, UI/), relative and sorted. ShowFolder is a fresh folder holding the program
// (a hard link, or a copy across file systems, so that it finds its content there) and
// the content as symbolic links to the real files; a test then removes or rewrites one
// file of it without touching the real tree. With FolderContent::kOwnFiles the content
// is linked (or copied) the same way as the program and every user may read the folder,
// so a run as another user needs no way into the build folder. The folder goes when the
// object does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::vector<std::filesystem::path> ContentFiles(const std::filesystem::path& buildFolder);

enum class FolderContent { kSymbolicLinks, kOwnFiles };

class ShowFolder {
 public:
  ShowFolder(const std::filesystem::path& program, const std::string& name,
             FolderContent content = FolderContent::kSymbolicLinks);
  ~ShowFolder();
  ShowFolder(const ShowFolder&) = delete;
  ShowFolder& operator=(const ShowFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Program() const { return program_; }
  // Replaces the link with a file of its own holding `bytes`.
  void Rewrite(const std::filesystem::path& relative, const std::string& bytes) const;
  void Remove(const std::filesystem::path& relative) const;
  // The real file's bytes, whatever the folder holds now.
  std::string Original(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path source_;  // the build folder
  std::filesystem::path path_;
  std::filesystem::path program_;
};
