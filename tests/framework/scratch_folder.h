// scratch_folder.h — folders for tests that read or write files.
//
// ScratchFolder is an empty folder of the test's own under the system's temporary
// folder, removed with everything in it when the object goes. MediaRoots makes two
// folders the executable's folder and the working directory (where the media search
// looks) for as long as it lives, then puts the old ones back.
#pragma once

#include <platform/media_path.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }

 private:
  std::filesystem::path path_;
};

class MediaRoots {
 public:
  MediaRoots(const std::filesystem::path& executableFolder, const std::filesystem::path& workingDirectory)
      : previousExecutableFolder_(ExecutableFolder()), previousWorkingDirectory_(std::filesystem::current_path()) {
    SetExecutableFolder(executableFolder.string());
    std::filesystem::current_path(workingDirectory);
  }
  ~MediaRoots() {
    std::filesystem::current_path(previousWorkingDirectory_);
    SetExecutableFolder(previousExecutableFolder_);
  }
  MediaRoots(const MediaRoots&) = delete;
  MediaRoots& operator=(const MediaRoots&) = delete;

 private:
  std::string previousExecutableFolder_;
  std::filesystem::path previousWorkingDirectory_;
};
