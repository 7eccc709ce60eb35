/*
 * Tests the DXUT dialog classes and the text helper against the fake Direct3D. A dialog or
 * settings dialog gives the resource manager its control texture's name in Init, and the manager
 * looks for the file only in OnCreateDevice, so the tests call them in that order. The results are
 * read from the fake world's texture list and log and from the captured reports.
 */
#include <DXUT.h>
#include <gtest/gtest.h>
#include <platform/media_path.h>

#include <filesystem>
#include <fstream>

#include "fake_direct3d.h"
#include "report_capture.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class DialogResources : public ::testing::Test {
 protected:
  // The fake world is one object for the whole process, so it is reset on both sides: a failing
  // texture result set here must not reach another test.
  void SetUp() override { ResetWorld(); }
  void TearDown() override { ResetWorld(); }
  ScratchFolder root{"qb-dialogs"};
  MediaRoots roots{root.Path(), root.Path()};
  ReportCapture reports;
};

TEST_F(DialogResources, AMissingControlTextureFailsTheDeviceWithOneLineNamingIt) {
  CDXUTDialogResourceManager manager;
  CDXUTDialog dialog;
  dialog.Init(&manager, true, L"UI\\DXUTControls.dds");
  EXPECT_EQ(manager.OnCreateDevice(nullptr), D3DERR_NOTFOUND);
  // The loader was not called at all: the missing file is noticed before D3DX is asked.
  EXPECT_TRUE(World().texturesLoaded.empty());
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_EQ(reports.lines[0].rfind("quellbright: UI/DXUTControls.dds: ", 0), 0u) << reports.lines[0];
}

TEST_F(DialogResources, ThePresentControlTextureIsLoadedByItsNameAndABadOneFailsWithItsResult) {
  fs::create_directories(root / "ui");
  // Folder and file differ in case from the name given to Init, so finding them takes a lookup
  // that ignores case. The four bytes are enough because the fake loader never opens the file.
  std::ofstream(root / "ui/dxutcontrols.DDS") << "DDS ";
  CDXUTDialogResourceManager manager;
  CD3DSettingsDlg settings;
  settings.Init(&manager, L"UI\\DXUTControls.dds");
  EXPECT_EQ(manager.OnCreateDevice(nullptr), S_OK);
  // The loader receives the name as the program wrote it, not the spelling on disk.
  EXPECT_EQ(World().texturesLoaded, std::vector<std::wstring>{L"UI\\DXUTControls.dds"});
  manager.OnDestroyDevice();
  EXPECT_TRUE(reports.lines.empty());

  // The file is still there, so this time the failure comes from the loader, and its own code must
  // come back instead of D3DERR_NOTFOUND.
  World().textureResult = D3DERR_INVALIDCALL;
  EXPECT_EQ(manager.OnCreateDevice(nullptr), D3DERR_INVALIDCALL);
  ASSERT_EQ(reports.lines.size(), 1u);
  // Named as the disk spells it.
  EXPECT_EQ(reports.lines[0].rfind("quellbright: ui/dxutcontrols.DDS: ", 0), 0u) << reports.lines[0];
}

// Even Escape and a click are left unclaimed, so the program's own handling still sees them, while
// position and size are remembered for code that reads them back.
TEST(Dialogs, ClaimNoMessageAndDrawNothing) {
  CDXUTDialogResourceManager manager;
  CDXUTDialog dialog;
  dialog.Init(&manager);
  dialog.SetLocation(854, 0);
  dialog.SetSize(170, 170);
  EXPECT_FALSE(manager.MsgProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_FALSE(dialog.MsgProc(nullptr, WM_LBUTTONDOWN, 1, 0));
  EXPECT_EQ(dialog.GetX(), 854);
  EXPECT_EQ(dialog.GetWidth(), 170);
  EXPECT_EQ(dialog.OnRender(0.1f), S_OK);
}

TEST(TextHelper, DrawsEachLineAtTheInsertionPointThenMovesDownOneLine) {
  ResetWorld();
  ID3DXFont* font = CreateFakeFont();
  ID3DXSprite* sprite = CreateFakeSprite();
  CDXUTTextHelper text(font, sprite, 15);
  text.Begin();
  text.SetInsertionPos(432, 584);
  text.SetForegroundColor(D3DXCOLOR(0, 0, 0, 1));
  EXPECT_EQ(text.DrawTextLine(L"ZARVEL!!!"), S_OK);
  // Drawn at y = 584 + 15 = 599, the line height given to the constructor below the first line.
  EXPECT_EQ(text.DrawFormattedTextLine(L"[%ls]", L"sphere.X"), S_OK);
  text.End();
  const std::vector<std::string> expected = {
      "Sprite Begin " + std::to_string(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE),
      "DrawText \"ZARVEL!!!\" count=-1 at 432,584 format=0x100 colour=0xFF000000 sprite=1",
      "DrawText \"[sphere.X]\" count=-1 at 432,599 format=0x100 colour=0xFF000000 sprite=1",
      "Sprite End",
  };
  EXPECT_EQ(World().log, expected);
  font->Release();
  sprite->Release();
}

// Begin and End must also cope with the null sprite: the log stays empty, without even a sprite
// line.
TEST(TextHelper, WithoutAFontDrawsNothing) {
  ResetWorld();
  CDXUTTextHelper text(nullptr, nullptr, 15);
  text.Begin();
  EXPECT_TRUE(FAILED(text.DrawTextLine(L"nothing")));
  text.End();
  EXPECT_TRUE(World().log.empty());
}

}  // namespace
