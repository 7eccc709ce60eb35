// The loading phase: one step per frame, each loading its row's files and writing its
// label; the music first; the hand-over to the timeline; and missing files.
#include "app/loader.h"

#include <gtest/gtest.h>

#include "app/callbacks.h"
#include "content/resources.h"
#include "frame/dispatch.h"
#include "show_fixture.h"

namespace {

// What a loader frame did, in short: "mesh Data\x.X", "texture Textures\y.png", "label [x]".
std::vector<std::string> StepSummary(const std::vector<std::string>& lines) {
  // Entries keep the order of the log, so a summary also tells whether a label was written before
  // or after its step's loads.
  std::vector<std::string> summary;
  auto argument = [](const std::string& line) {
    // Takes the text from the opening bracket to the first comma or closing bracket, which is the
    // file name in both load calls.
    size_t open = line.find('(') + 1;
    return line.substr(open, line.find_first_of(",)", open) - open);
  };
  for (const std::string& line : lines) {
    // rfind with position 0 tests only the start of the line, so a call name further along does
    // not count.
    if (line.rfind("D3DXLoadMeshFromXW(", 0) == 0) summary.push_back("mesh " + argument(line));
    if (line.rfind("D3DXCreateTextureFromFileExW(", 0) == 0) summary.push_back("texture " + argument(line));
    // The font's name stands before the call, as in font#1.DrawTextW(sprite#1, "ZARVEL!!!", ...),
    // so this searches the whole line and then takes the text between the next two quotes.
    if (size_t at = line.find(".DrawTextW("); at != std::string::npos) {
      size_t quote = line.find('"', at);
      summary.push_back("label " + line.substr(quote + 1, line.find('"', quote + 1) - quote - 1));
    }
  }
  return summary;
}

using Summary = std::vector<std::string>;

std::vector<std::string> Textures(std::initializer_list<const char*> names) {
  std::vector<std::string> lines;
  for (const char* name : names) lines.push_back(std::string("texture Textures\\") + name);
  return lines;
}

// The first list is taken by value, so appending changes only the copy.
Summary Join(Summary a, const Summary& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The index is the load step, 0 to 41, so a step added to the loader needs its row at the same
// place. An empty row, as at 10 and 41, means neither a load nor a label. Order counts within a
// row: step 28 writes its label before the textures, step 31 after them.
const std::vector<Summary>& ExpectedSteps() {
  static const std::vector<Summary> steps = {
      {"label ZARVEL!!!"},
      {"mesh Data\\fy_faen_ass.X", "label [fy_faen_ass.X]"},
      {"mesh Data\\sykt_stor_kebab.X", "label [sykt_stor_kebab.X]"},
      {"mesh Data\\sphere.X", "label [sphere.X]"},
      {"mesh Data\\kebab_for_you.X", "label [kebab_for_you.X]"},
      {"mesh Data\\tsunami.X", "label [tsunami.X]"},
      {"mesh Data\\pemmick.X", "label [pemmick.X]"},
      {"mesh Data\\hot_teen.X", "label [hot_teen.X]"},
      {"mesh Data\\orlenk.X", "label [orlenk.X]"},
      {"texture Textures\\hrk.png", "label [hrk.png]"},
      {},
      {"texture Textures\\og1.png", "label [og1.png]"},
      {"texture Textures\\og2.png", "label [og2.png]"},
      {"texture Textures\\black.jpg", "label [black.jpg]"},
      {"label [og4.png]"},
      {"texture Textures\\skarvemoen.jpg", "label [skarvemoen.jpg]"},
      Join(Textures({"tech.png", "tech1.png", "og87.png"}), {"label [tech.png]"}),
      {"texture Textures\\og3.png", "label [og3.png]"},
      {"texture Textures\\cave.jpg", "label [cave.jpg]"},
      {"texture Textures\\fire.bmp", "label [fire.bmp]"},
      {"texture Textures\\water.jpg", "label [water.jpg]"},
      {"texture Textures\\blend.jpg", "label [blend.jpg]"},
      {"texture Textures\\hot.png", "label [hot.png]"},
      {"texture Textures\\island.jpg", "label [island.jpg]"},
      {"texture Textures\\des.jpg", "label [des.jpg]"},
      {"texture Textures\\env.jpg", "label [env.jpg]"},
      {"texture Textures\\miback.jpg", "label [miback.jpg]"},
      {"texture Textures\\glow.jpg", "label [glow.jpg]"},
      Join({"label [Super!text.png]"}, Textures({"1.png", "2.png", "3.png", "4.png"})),
      Join({"label [greets]"}, Textures({"greet1.png", "greet2.png", "greet3.png", "greet4.png", "greet5.png",
                                         "greet.png", "greet.png", "greet.png", "greet.png", "greet.png", "dt0.png"})),
      {"texture Textures\\cBG.jpg", "label [cBG.jpg]"},
      Join(Textures({"start1.png", "start2.png", "start3.png"}), {"label [start text]"}),
      {"mesh Data\\faen_til_mas_da.X", "label [faen_til_mas_da.X]"},
      {"texture Textures\\bbb.png", "label [bbb.png]"},
      {"mesh Data\\ring.X", "label [ring.X]"},
      {"texture Textures\\leaf.png", "label [leaf.png]"},
      {"texture Textures\\head.jpg", "label [head.jpg]"},
      {"mesh Data\\head.X", "label [head.X]"},
      {"texture Textures\\hrkredz.png", "label [hrkredz.jpg]"},
      {"texture Textures\\hrkredz2.png", "label [hrkredz2.jpg]"},
      Join(Textures({"cloud1.png", "cloud2.png", "cloud3.png"}), {"label [cloud.png]"}),
      {},
  };
  return steps;
}

class Loader : public ShowTest {};

TEST_F(Loader, RunsOneStepPerFrameLoadingItsRowAndWritingItsLabel) {
  CreateAndResetDevice();
  for (int step = 0; step <= 41; ++step) {
    ASSERT_TRUE(g_bLoading);
    // Stops at the first mismatch, since from there on each step would be compared with the wrong
    // row.
    ASSERT_EQ(g_nLoadStep, step);
    size_t mark = device.log.Size();
    // Calls the loader directly rather than through Frame(), which from step 40 on also runs the
    // scene dispatch.
    LoaderFrame(&device);
    EXPECT_EQ(StepSummary(device.log.Since(mark)), ExpectedSteps()[step]) << "step " << step;
  }
  // Step 41 is the last: loading was still on before it, and the step counter comes to rest at 42.
  EXPECT_FALSE(g_bLoading);
  EXPECT_EQ(g_nLoadStep, 42);
}

TEST_F(Loader, DrawsThePictureAndTheLabelAsTheLoadingScreenAsks) {
  CreateAndResetDevice();
  size_t mark = device.log.Size();
  LoaderFrame(&device);
  CallLog frame;
  for (const std::string& line : device.log.Since(mark)) frame.Add(line);
  // The stride of 32 bytes matches the vertex format: 12 for the position, 12 for the normal and 8
  // for one texture coordinate pair. The two triangles form the picture's panel, scaled to 1.7 by
  // 1.3. The label's rectangle gives only its top left corner, which works because DT_NOCLIP keeps
  // the text from being cut to it. The sprite batch must end before the scene does, as the text is
  // drawn through it.
  EXPECT_TRUE(frame.InOrder({
      "SetTransform(D3DTS_PROJECTION, [",
      "Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1, 0)",
      "BeginScene()",
      "SetTransform(D3DTS_WORLD, [1.7 0 0 0; 0 1.3 0 0; 0 0 1 0; 0 0 1.25 1])",
      "SetTexture(0, loading.jpg)",
      "SetStreamSource(0, vertexbuffer#1, 0, 32)",
      "SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)",
      "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)",
      "sprite#1.Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE)",
      "font#1.DrawTextW(sprite#1, \"ZARVEL!!!\", -1, {432, 584, 0, 0}, DT_NOCLIP, 0xFF000000)",
      "sprite#1.End()",
      "EndScene()",
  })) << frame;
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

TEST_F(Loader, StartsTheLoadingMusicInTheFirstFrameBeforeAnyLoadAndOnlyThen) {
  CreateAndResetDevice();
  size_t mark = device.log.Size();
  Frame();
  std::vector<std::string> first = device.log.Since(mark);
  // front() on an empty vector is undefined, so an empty log has to stop the test here.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "ReadSpectrum()");
  CallLog frame;
  for (const std::string& line : first) frame.Add(line);
  EXPECT_TRUE(frame.InOrder({"StartLoadingMusic()", "BeginScene()"}));
  // Runs the remaining steps so that the count below covers the whole loading phase, not just its
  // first frame.
  FramesUntilLoaded();
  EXPECT_EQ(device.log.Count("StartLoadingMusic()"), 1u);
  // Both positions come from the full log. Step 0 loads nothing, so the first mesh belongs to the
  // second frame.
  EXPECT_LT(device.log.Index("StartLoadingMusic()"), device.log.IndexPrefixed("D3DXLoadMeshFromXW("));
}

TEST_F(Loader, HandsOverToTheDispatchInTheFrameOfStepFortyAndAgainInTheNext) {
  CreateAndResetDevice();
  // Forty frames run steps 0 to 39 and leave step 40 as the next; up to here the dispatch has not
  // started the main music.
  for (int frame = 0; frame < 40; ++frame) Frame();
  EXPECT_EQ(g_nLoadStep, 40);
  EXPECT_FALSE(g_bMusicStarted);

  size_t mark = device.log.Size();
  Frame();  // step 40: its loading screen, then the first dispatch frame over it
  CallLog step40;
  for (const std::string& line : device.log.Since(mark)) step40.Add(line);
  // The first EndScene() closes the loading screen and the second the dispatch's frame, with the
  // main music starting between them. The two scenes must not overlap, because Direct3D 9 allows
  // no nested BeginScene.
  EXPECT_TRUE(step40.InOrder({"font#1.DrawTextW(sprite#1, \"[cloud.png]\"", "EndScene()", "StartMainMusic()", "Clear(",
                              "BeginScene()", "EndScene()"}))
      << step40;
  EXPECT_TRUE(g_bMusicStarted);
  // Loading is still on although the show has begun: step 41 remains, so the next frame runs the
  // loader and the dispatch once more.
  EXPECT_TRUE(g_bLoading);

  mark = device.log.Size();
  Frame();  // step 41: a loader frame without a label, then the dispatch again
  EXPECT_FALSE(g_bLoading);
  EXPECT_EQ(g_nLoadStep, 42);
  CallLog step41;
  for (const std::string& line : device.log.Since(mark)) step41.Add(line);
  // Without a label the loading screen still opens and closes a scene of its own, hence two
  // EndScene() calls below.
  EXPECT_EQ(step41.CountContaining(".DrawTextW("), 0u);
  EXPECT_EQ(step41.Count("EndScene()"), 2u);  // the loading screen's scene and the dispatch's

  Frame();  // from now on only the dispatch
  // The counter no longer moves, which shows that the loader did not run in this frame.
  EXPECT_EQ(g_nLoadStep, 42);
  EXPECT_EQ(device.log.Count("StartMainMusic()"), 1u);
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

TEST_F(Loader, AMissingFileGetsOneLineTheShowGoesOn) {
  // One mesh and one texture, since the two kinds are loaded through different D3DX calls.
  device.factory.Fail("Data\\sphere.X");
  device.factory.Fail("Textures\\cave.jpg");
  CreateAndResetDevice();
  FramesUntilLoaded();
  EXPECT_EQ(g_pMeshSphere, nullptr);
  EXPECT_EQ(g_pTexCave.Get(), nullptr);
  // The ring is loaded at step 34, after the failures at steps 3 and 18, so it shows that the
  // later steps still ran.
  EXPECT_NE(g_pMeshRing, nullptr);
  // Exactly one line per missing file; the assertion also guards the two indexed reads below.
  ASSERT_EQ(reports.size(), 2u);
  // The reports follow the load order: the sphere fails at step 3, the cave texture at step 18.
  EXPECT_NE(reports[0].find("Data\\sphere.X"), std::string::npos);
  EXPECT_NE(reports[1].find("Textures\\cave.jpg"), std::string::npos);
  Frame();  // a scene frame with the gaps
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

}  // namespace
