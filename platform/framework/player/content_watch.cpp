/*
 * Turns inotify events on folders into positions in the caller's file list. The constructor pairs
 * each file it can find with its folder's watch; ChangedFiles drains the queue, matches events to
 * those pairs by watch and name, then has SayWhatIsMissing check the deletions. No timer runs
 * here, so a deletion is reported only during a later ChangedFiles call.
 */
#include "content_watch.h"

#include <platform/media_path.h>
#include <platform/report.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

constexpr uint32_t kSaved = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kGone = IN_DELETE | IN_MOVED_FROM;

}  // namespace

ContentWatch::ContentWatch(const std::vector<PlayerContentFile>& files, double missingAfter)
    : missingAfter_(missingAfter) {
#ifdef __EMSCRIPTEN__
  // The browser's files are the package's, which nothing edits while the page runs.
  (void)files;
  Report("-watch", "the browser build has no content files on disk to watch");
#else
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) {
    Report("-watch", std::string("cannot watch the content files (") + std::strerror(errno) + ")");
    return;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path path = FindMediaFile(files[i].path);
    if (path.empty()) continue;
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    // Files in one folder get the same watch number, since inotify returns the existing watch for
    // a folder already added.
    const int watch = inotify_add_watch(inotify_, folder.c_str(), kSaved | kGone);
    if (watch < 0) {
      Report(folder, std::string("cannot be watched (") + std::strerror(errno) + ")");
      continue;
    }
    // Skipped files leave no entry, so the list position is stored: if file 0 is not found,
    // files_[0] may hold index 1.
    files_.push_back({watch, path.filename().string(), i, path});
  }
#endif
}

ContentWatch::~ContentWatch() {
  if (inotify_ >= 0) close(inotify_);
}

std::vector<size_t> ContentWatch::ChangedFiles() {
  std::vector<size_t> changed;
  if (inotify_ < 0) return changed;
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
  for (;;) {
    const ssize_t length = read(inotify_, buffer, sizeof buffer);
    if (length <= 0) break;  // EAGAIN: nothing more has happened
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An event without a name concerns the folder itself, not a file in it.
      if (event->len == 0 || !(event->mask & (kSaved | kGone))) continue;
      for (WatchedFile& file : files_) {
        if (file.folder != event->wd || file.name != event->name) continue;
        if (event->mask & kGone) {
          file.goneAt = std::chrono::steady_clock::now();
          continue;
        }
        // A save cancels a pending deletion and lets a later one be reported again.
        file.goneAt.reset();
        file.saidMissing = false;
        if (std::find(changed.begin(), changed.end(), file.index) == changed.end()) changed.push_back(file.index);
      }
    }
  }
  SayWhatIsMissing();
  std::sort(changed.begin(), changed.end());
  return changed;
}

void ContentWatch::SayWhatIsMissing() {
  for (WatchedFile& file : files_) {
    if (!file.goneAt || file.saidMissing || std::chrono::steady_clock::now() - *file.goneAt < missingAfter_) continue;
    std::error_code error;
    // The file may be back although its event has not been read yet, so the disk decides.
    if (std::filesystem::exists(file.path, error)) {
      file.goneAt.reset();
      continue;
    }
    file.saidMissing = true;
    Report(file.path.string(), "deleted; the version loaded stays, and a file saved there again is loaded");
  }
}
