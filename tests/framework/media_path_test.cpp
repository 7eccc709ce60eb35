/*
 * Checks how media names written in Windows style are resolved to real files, using three roots
 * filled with small files whose text names their root. The fixture points the executable folder,
 * the working directory and the installed content folder at these roots, and a test then compares
 * the path found or the text read from it. The last tests cover the rule that derives the
 * installed folder and the framework call built on the search.
 */
#include <DXUT.h>
#include <gtest/gtest.h>
#include <platform/media_path.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// An executable folder, a different working directory and an installed content folder,
// each with content files.
class MediaSearch : public ::testing::Test {
 protected:
  static void Write(const fs::path& path, const char* text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // A path that can't be opened gives an empty string, so a failed search shows up as a mismatch
  // with the expected root's name.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetUp() override {
    Write(root / "exe/Data/Test.fx", "exe");
    Write(root / "exe/UI/DXUTControls.dds", "exe");
    Write(root / "exe/Textures/both.png", "exe");
    Write(root / "cwd/Textures/both.png", "cwd");
    Write(root / "cwd/data/music.mp3", "cwd");
    Write(root / "share/Data/Music.mp3", "share");
    Write(root / "share/textures/Both.png", "share");
    Write(root / "share/Data/loading.mp3", "share");
    // The folders must exist by now, since changing the working directory to a missing one throws.
    roots = std::make_unique<MediaRoots>(root / "exe", root / "cwd");
    SetInstalledContentFolder((root / "share").string());
  }
  void TearDown() override {
    SetInstalledContentFolder("");
    roots.reset();
  }

  ScratchFolder root{"qb-media"};
  // Declared after root so that it is destroyed first: the old working directory is back before
  // the scratch folder is removed.
  std::unique_ptr<MediaRoots> roots;
};

TEST_F(MediaSearch, FindsFilesWhateverTheCaseAndSeparators) {
  for (const char* name : {"Data\\Test.fx", "data\\test.FX", "DATA/TEST.FX", "Data\\\\Test.fx", ".\\Data\\Test.fx"}) {
    std::string found = FindMediaFile(std::string_view(name));
    EXPECT_EQ(found, (root / "exe/Data/Test.fx").string()) << name;
  }
  EXPECT_EQ(FindMediaFile(std::wstring_view(L"ui\\dxutcontrols.DDS")), (root / "exe/UI/DXUTControls.dds").string());
}

TEST_F(MediaSearch, LooksBesideTheExecutableThenInTheWorkingDirectoryThenInstalled) {
  EXPECT_EQ(Contents(FindMediaFile(std::string_view("Textures\\both.png"))), "exe");
  EXPECT_EQ(Contents(FindMediaFile(std::string_view("Data\\Music.mp3"))), "cwd");
  // The first two roots also have a data folder, but not this file; a matching folder alone must
  // not end the search.
  EXPECT_EQ(Contents(FindMediaFile(std::string_view("data\\Loading.mp3"))), "share");
}

TEST_F(MediaSearch, RefusesWhatIsMissingAFolderOrOutsideTheRoots) {
  // Some of these lead to real files, such as Data\..\Data\Test.fx, and are still refused: a name
  // with ".." or an absolute path is turned down whatever it points to.
  for (const char* name : {"Data\\missing.fx", "Data", "", "\\Data\\Test.fx", "/etc/hostname", "C:\\Data\\Test.fx",
                           "Data\\..\\Data\\Test.fx", "..\\exe\\Data\\Test.fx", "..\\share\\Data\\loading.mp3"})
    EXPECT_EQ(FindMediaFile(std::string_view(name)), "") << name;
}

TEST(InstalledContentFolder, IsShareBesideTheExecutablesFolderNamedAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/quellbright", "/usr/share/quellbright"},
      {"/usr/games/quellbright", "/usr/share/quellbright"},
      {"/opt/qb/bin/demo", "/opt/qb/share/demo"},
      {"/bin/quellbright", "/share/quellbright"},
      {"/quellbright", "/share/quellbright"},
      {"bin/quellbright", ""},
      {"quellbright", ""},
      {"/usr/bin/", ""},
      {"", ""},
  };
  // The file name and its folder are taken off and share/name is added: /opt/qb/bin/demo gives
  // /opt/qb/share/demo. Directly under the root there is no folder to take off, so share sits at
  // the root. Relative paths and paths without a file name give nothing.
  for (const auto& [executable, folder] : cases) EXPECT_EQ(InstalledContentFolderFor(executable), folder) << executable;
}

TEST_F(MediaSearch, TheFrameworkCallGivesThePathOrSaysNotFound) {
  WCHAR path[MAX_PATH];
  EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"data\\test.fx"), S_OK);
  EXPECT_EQ(NarrowString(path), (root / "exe/Data/Test.fx").string());
  EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"Data\\nothing.fx"), D3DERR_NOTFOUND);
  WCHAR tiny[4];
  // The file exists, but its path does not fit in four characters; the call fails instead of
  // cutting the path short.
  EXPECT_EQ(DXUTFindDXSDKMediaFileCch(tiny, 4, L"Data\\Test.fx"), E_INVALIDARG);
}

}  // namespace
