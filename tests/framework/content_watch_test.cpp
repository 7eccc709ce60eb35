// -watch's watcher on real files: which of the program's files it says changed after a
// save in place, a save by rename, a change to another file and nothing at all; what it
// says of a file deleted.
#include "player/content_watch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "report_capture.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ContentWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.Path() / "Data");
    fs::create_directories(folder.Path() / "Textures");
    Write(folder.Path() / "Data" / "Fade.fx", "old");
    Write(folder.Path() / "Textures" / "leaf.png", "old");
  }
  ScratchFolder folder{"qb-watch"};
  MediaRoots roots{folder.Path(), folder.Path()};
  // Named as the program names them: Windows separators, another case, one missing.
  std::vector<PlayerContentFile> files = {
      {L"Data\\fade.FX", nullptr}, {L"Textures\\leaf.png", nullptr}, {L"Data\\missing.fx", nullptr}};
};

TEST_F(ContentWatchTest, SavesInPlaceAndByRenameAreSeenOnceEach) {
  ContentWatch watch(files);
  EXPECT_TRUE(watch.ChangedFiles().empty());
  Write(folder.Path() / "Data" / "Fade.fx", "new");
  Write(folder.Path() / "Data" / "Fade.fx", "newer");
  Write(folder.Path() / "Textures" / "leaf.png.tmp", "new");
  fs::rename(folder.Path() / "Textures" / "leaf.png.tmp", folder.Path() / "Textures" / "leaf.png");
  EXPECT_EQ(watch.ChangedFiles(), (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(watch.ChangedFiles().empty());
}

TEST_F(ContentWatchTest, OtherFilesInTheSameFoldersAreNotTheProgramsConcern) {
  ContentWatch watch(files);
  Write(folder.Path() / "Data" / "notes.txt", "new");
  Write(folder.Path() / "Data" / "missing.fx", "made later");
  EXPECT_TRUE(watch.ChangedFiles().empty());
}

// A deleted file is said once and is no change (the loaded version stays); saved there
// again, it is a change as any other, and a second deletion is said again.
TEST_F(ContentWatchTest, ADeletedFileIsSaidOnceAndItsReturnIsAChange) {
  ReportCapture reports;
  ContentWatch watch(files, 0);
  const fs::path fade = folder.Path() / "Data" / "Fade.fx";
  fs::remove(fade);
  EXPECT_TRUE(watch.ChangedFiles().empty());
  EXPECT_TRUE(watch.ChangedFiles().empty());
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("Fade.fx: deleted; the version loaded stays"), std::string::npos) << reports.lines[0];
  Write(fade, "back");
  EXPECT_EQ(watch.ChangedFiles(), (std::vector<size_t>{0}));
  fs::rename(fade, folder.Path() / "Data" / "Fade.fx.moved");
  watch.ChangedFiles();
  EXPECT_EQ(reports.lines.size(), 2u);
}

// An editor that moves the old file aside and writes the new one says nothing of a
// deletion: the file is there again before the watcher would speak.
TEST_F(ContentWatchTest, AFileMovedAsideAndWrittenAgainIsOnlyAChange) {
  ReportCapture reports;
  ContentWatch watch(files, 0.5);
  const fs::path fade = folder.Path() / "Data" / "Fade.fx";
  fs::rename(fade, folder.Path() / "Data" / "Fade.fx~");
  EXPECT_TRUE(watch.ChangedFiles().empty());
  Write(fade, "new");
  EXPECT_EQ(watch.ChangedFiles(), (std::vector<size_t>{0}));
  EXPECT_TRUE(reports.lines.empty());
}

}  // namespace
