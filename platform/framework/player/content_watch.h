// content_watch.h — -watch: which of the program's content files changed on disk.
//
// ContentWatch finds each file the program names (PlayerHooks::contentFiles) where the
// program's loaders find it (FindMediaFile) and watches the folders that hold them with
// inotify, for a file written and closed or moved into place (the two ways editors save).
// ChangedFiles reads what happened since it was last called, without waiting, and gives
// the positions in that list of the files among it, each once. A file missing when the
// run starts is not watched. It loads nothing: the player's caller does. The browser
// build watches nothing and says so.
#pragma once

#include <platform/player_hooks.h>

#include <string>
#include <vector>

class ContentWatch {
 public:
  explicit ContentWatch(const std::vector<PlayerContentFile>& files);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  std::vector<size_t> ChangedFiles();

 private:
  struct WatchedFile {
    int folder;        // the inotify watch of its folder
    std::string name;  // its name in that folder
    size_t index;      // its place in the program's list
  };
  int inotify_ = -1;
  std::vector<WatchedFile> files_;
};
