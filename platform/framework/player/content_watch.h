// content_watch.h — -watch: which of the program's content files changed on disk.
//
// ContentWatch finds each file the program names (PlayerHooks::contentFiles) where the
// program's loaders find it (FindMediaFile) and watches the folders that hold them with
// inotify, for a file written and closed or moved into place (the two ways editors save).
// ChangedFiles reads what happened since it was last called, without waiting, and gives
// the positions in that list of the files among it, each once. A watched file deleted
// (or moved away) and still missing `missingAfter` seconds later is said once, in one
// line: the loaded version stays, and a file saved there again is a change as any other
// (an editor that moves the old file aside before writing the new one says nothing). A
// file missing when the run starts is not watched. It loads nothing: the player's caller
// does. The browser build watches nothing and says so.
#pragma once

#include <platform/player_hooks.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ContentWatch {
 public:
  explicit ContentWatch(const std::vector<PlayerContentFile>& files, double missingAfter = 0.5);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  std::vector<size_t> ChangedFiles();

 private:
  struct WatchedFile {
    int folder;        // the inotify watch of its folder
    std::string name;  // its name in that folder
    size_t index;      // its place in the program's list
    std::filesystem::path path;
    std::optional<std::chrono::steady_clock::time_point> goneAt;  // deleted or moved away then
    bool saidMissing = false;
  };
  void SayWhatIsMissing();

  std::chrono::duration<double> missingAfter_;
  int inotify_ = -1;
  std::vector<WatchedFile> files_;
};
