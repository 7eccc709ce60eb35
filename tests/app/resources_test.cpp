// The device objects across the device's life: what is made on creation and reset, what
// a loss takes and a reset brings back, and what a re-created device loads again.
#include "content/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/callbacks.h"
#include "app/loader.h"
#include "frame/dispatch.h"
#include "recording_mesh.h"
#include "recording_resources.h"
#include "show_fixture.h"

namespace {

// Adds readers of the device log and the quad's contents to the show fixture. The tests note the
// log's size, run a device callback, then compare the lines logged since that mark, so a mark must
// be taken before the calls it is to cover.
class Resources : public ShowTest {
 protected:
  // The creation calls of a reset without the new objects' names, which count up.
  std::vector<std::string> ResetCreations(size_t mark) const {
    std::vector<std::string> calls;
    for (const std::string& line : device.log.Since(mark)) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test:
      // state and draw calls drop out even if they mention a created object further along the
      // line.
      bool creation = line.rfind("D3DXCreate", 0) == 0 || line.rfind("CreateVertexBuffer", 0) == 0;
      if (line.find("DXUTControls") != std::string::npos) continue;  // the framework's dialogs' own
      // Cuts the result off, so "D3DXCreateSprite() -> name" becomes "D3DXCreateSprite()" and two
      // resets compare equal. Without an arrow, find gives npos and the whole line is kept.
      if (creation) calls.push_back(line.substr(0, line.find(" -> ")));
    }
    return calls;
  }
  // Where the reset's own creations begin: the loading picture.
  size_t ResetStart(size_t mark) const {
    // Creation and the first reset share one stretch of log. Starting at the picture leaves out
    // the font and effects, which a later reset does not make again.
    return static_cast<size_t>(device.log.IndexPrefixed("D3DXCreateTextureFromFileExW(Textures\\loading.jpg", mark));
  }
  // Looks up the recorded buffer behind the global pointer. When there is none the result is
  // empty, so a caller's size check or comparison fails instead of a null pointer being followed.
  std::vector<uint8_t> QuadBytes() const {
    auto* quad = dynamic_cast<RecordingVertexBuffer*>(device.recorder.Find(g_pQuadVB));
    return quad ? quad->Bytes() : std::vector<uint8_t>{};
  }
};

TEST_F(Resources, CreationMakesTheFontAndTheFourEffectsWithTheirParameters) {
  CreateAndResetDevice();
  // The first two entries pin the whole call with its arguments; the last three stop after the
  // file name, so for them only the file and its place in the order count.
  EXPECT_TRUE(device.log.InOrder({
      "D3DXCreateFontW(36, 0, 700, 1, FALSE, 1, 0, 0, 0, \"Arial\")",
      "D3DXCreateEffectFromFileW(Data\\Test.fx, NULL, NULL, D3DXFX_NOT_CLONEABLE, NULL, NULL)",
      "D3DXCreateEffectFromFileW(Data\\Fade.fx,",
      "D3DXCreateEffectFromFileW(Data\\Zarvel.fx,",
      "D3DXCreateEffectFromFileW(Data\\Drovane.fx,",
  })) << device.log;
  for (ID3DXEffect* effect : {g_pEffectTest, g_pEffectFade, g_pEffectZarvel, g_pEffectDrovane})
    EXPECT_NE(effect, nullptr);
}

TEST_F(Resources, AFailingEffectFailsCreationAndLeavesTheRestUnmade) {
  // Calls OnDeviceCreated directly because CreateAndResetDevice asserts S_OK. The factory's own
  // error code must come back unchanged, not a general failure.
  device.factory.Fail("Data\\Fade.fx", D3DERR_NOTAVAILABLE);
  EXPECT_EQ(OnDeviceCreated(&device, &backBuffer, nullptr), D3DERR_NOTAVAILABLE);
  // Effects load in the order Test, Fade, Zarvel, Drovane. Test was made before the failure and
  // stays set for TearDown to release; the log shows that Zarvel was not even tried.
  EXPECT_NE(g_pEffectTest, nullptr);
  EXPECT_EQ(g_pEffectZarvel, nullptr);
  EXPECT_FALSE(device.log.ContainsPrefixed("D3DXCreateEffectFromFileW(Data\\Zarvel.fx"));
}

TEST_F(Resources, ResetMakesTheTargetsQuadSpriteAndStatesInOrder) {
  size_t mark = device.log.Size();
  CreateAndResetDevice();
  // Compares the complete list, so an extra, missing or reordered creation fails as well as a
  // changed argument. The mark lies before creation, which is why the font and effects come first
  // and the reset's own objects follow from the loading picture on.
  EXPECT_EQ(ResetCreations(mark), (std::vector<std::string>{
                                      "D3DXCreateFontW(36, 0, 700, 1, FALSE, 1, 0, 0, 0, \"Arial\")",
                                      "D3DXCreateEffectFromFileW(Data\\Test.fx, NULL, NULL, D3DXFX_NOT_CLONEABLE, "
                                      "NULL, NULL)",
                                      "D3DXCreateEffectFromFileW(Data\\Fade.fx, NULL, NULL, D3DXFX_NOT_CLONEABLE, "
                                      "NULL, NULL)",
                                      "D3DXCreateEffectFromFileW(Data\\Zarvel.fx, NULL, NULL, D3DXFX_NOT_CLONEABLE, "
                                      "NULL, NULL)",
                                      "D3DXCreateEffectFromFileW(Data\\Drovane.fx, NULL, NULL, D3DXFX_NOT_CLONEABLE, "
                                      "NULL, NULL)",
                                      "D3DXCreateTextureFromFileExW(Textures\\loading.jpg, D3DX_DEFAULT, "
                                      "D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, "
                                      "D3DX_DEFAULT, 0x00000000, NULL, NULL)",
                                      "D3DXCreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, "
                                      "D3DPOOL_DEFAULT)",
                                      "D3DXCreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, "
                                      "D3DPOOL_DEFAULT)",
                                      "D3DXCreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, "
                                      "D3DPOOL_DEFAULT)",
                                      "D3DXCreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, "
                                      "D3DPOOL_DEFAULT)",
                                      "D3DXCreateRenderToSurface(1024, 1024, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16)",
                                      "D3DXCreateRenderToSurface(256, 256, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16)",
                                      "D3DXCreateRenderToSurface(16, 16, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16)",
                                      "D3DXCreateRenderToSurface(1024, 1024, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16)",
                                      "D3DXCreateSprite()",
                                      "CreateVertexBuffer(192, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_NORMAL | "
                                      "D3DFVF_TEX1, D3DPOOL_MANAGED)",
                                  }));
  // ResetCreations drops state calls, so this check ties them to the creations: filters and
  // blending are set before the sprite is made, and lighting is switched off after the quad's
  // buffer.
  EXPECT_TRUE(device.log.InOrder({
      "SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR)",
      "SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR)",
      "SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT)",
      "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)",
      "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)",
      "D3DXCreateSprite()",
      "CreateVertexBuffer(",
      "SetRenderState(D3DRS_LIGHTING, FALSE)",
  }));
  // Reads the state the device ended up with, not a log line. SELECTARG1 with the texture as
  // argument 1 takes alpha from the texture alone, ignoring the vertex or material colour.
  EXPECT_EQ(device.TextureStageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1});
  EXPECT_EQ(device.TextureStageState(0, D3DTSS_ALPHAARG1), DWORD{D3DTA_TEXTURE});

  // The quad: two triangles over (-1,-1)..(1,1), normal -z, v = 0 at the top edge.
  const float expected[6][8] = {{-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                                {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},  {1, -1, 0, 0, 0, -1, 1, 1}};
  // Each vertex is eight floats: position, normal and texture coordinates. Six vertices of 32
  // bytes give the 192 bytes asked of CreateVertexBuffer.
  std::vector<uint8_t> bytes = QuadBytes();
  // Must stop the test on a mismatch, since the memcmp below reads the full expected size and
  // would run past a shorter vector.
  ASSERT_EQ(bytes.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);

  auto* surfaceA = dynamic_cast<RecordingSurface*>(device.recorder.Find(g_TargetA.pSurface));
  ASSERT_NE(surfaceA, nullptr);
  EXPECT_EQ(surfaceA->Desc().Width, 1024u);
  EXPECT_NE(g_TargetC.pRenderToSurface, nullptr);
}

TEST_F(Resources, LossTakesTheResetObjectsAndAResetBringsThemBackTheSame) {
  size_t mark = device.log.Size();
  CreateAndResetDevice();
  // Skips the font and effects, so this list holds just what a reset makes and can be compared
  // with the second reset's.
  std::vector<std::string> firstReset = ResetCreations(ResetStart(mark));
  // Copied now because the loss releases the buffer these bytes come from.
  std::vector<uint8_t> firstQuad = QuadBytes();

  OnDeviceLost(nullptr);
  // Render targets live in D3DPOOL_DEFAULT, and Direct3D refuses to reset a device while such
  // objects exist. The level surface and the render-to-surface helper have to go along with the
  // texture.
  for (const RenderTarget* target : {&g_TargetA, &g_TargetB, &g_TargetC, &g_TargetD}) {
    EXPECT_EQ(target->pTexture, nullptr);
    EXPECT_EQ(target->pSurface, nullptr);
    EXPECT_EQ(target->pRenderToSurface, nullptr);
  }
  EXPECT_EQ(g_pSprite, nullptr);
  // The quad and the loading picture are in the managed pool, which Direct3D itself keeps across a
  // reset. The show drops them on a loss all the same, so the reset has to make and fill them
  // again.
  EXPECT_EQ(g_pQuadVB, nullptr);
  EXPECT_EQ(g_pTexLoading.Get(), nullptr);
  EXPECT_NE(g_pFontLarge, nullptr);  // the font and effects only lose their device objects
  EXPECT_TRUE(device.log.Contains("font#1.OnLostDevice()"));
  EXPECT_TRUE(device.log.Contains("Test.fx.OnLostDevice()"));
  // Null globals show only that the pointers were cleared. The device's list of live objects shows
  // that the last reference went too; a surface still held would appear here as
  // "texture#1.level0".
  std::vector<std::string> live = device.LiveObjects();
  for (const char* gone :
       {"loading.jpg", "sprite#1", "vertexbuffer#1", "texture#1", "texture#1.level0", "rendertosurface#1"})
    EXPECT_EQ(std::count(live.begin(), live.end(), gone), 0) << gone;

  // A fresh mark makes ResetStart find the second loading picture; with the old one it would find
  // the first again and compare the first reset with itself.
  mark = device.log.Size();
  ASSERT_EQ(OnDeviceReset(&device, &backBuffer, nullptr), S_OK);
  EXPECT_EQ(ResetCreations(ResetStart(mark)), firstReset);
  EXPECT_EQ(QuadBytes(), firstQuad);
  EXPECT_NE(g_pSprite, nullptr);
  EXPECT_NE(g_pTexLoading.Get(), nullptr);
  EXPECT_NE(g_TargetD.pRenderToSurface, nullptr);
  // Comparing with an empty list, not testing for emptiness, makes a failure print the misuses
  // themselves.
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

TEST_F(Resources, ARecreatedDeviceGetsEveryLoadedAssetBackWithoutRestartingTheMusic) {
  CreateAndResetDevice();
  // Loading must have ended before the frame at 10.0, so that this frame belongs to the show and
  // not to the loading screen.
  FramesUntilLoaded();
  Frame(10.0);
  // Without music already running, the later count of one StartMainMusic call would not prove that
  // the re-created device left it alone.
  ASSERT_TRUE(g_bMusicStarted);

  OnDeviceLost(nullptr);
  OnDeviceDestroyed(nullptr);
  EXPECT_EQ(g_pMeshHead, nullptr);
  EXPECT_EQ(g_pTexCloud3.Get(), nullptr);
  // The back buffer and depth stencil belong to the device and are listed even when the show has
  // made nothing, so these two names mean that nothing leaked.
  EXPECT_EQ(device.LiveObjects(), (std::vector<std::string>{"backbuffer", "depthstencil"}));

  // The next frame loads everything again at once and goes on with the show.
  CreateAndResetDevice();
  // The log runs on across both devices, so earlier labels are counted first and only a rise
  // during the next frame would reveal a loading screen.
  const size_t labelsBefore = device.log.CountContaining("DrawTextW");
  // A single frame has to do the whole reload: the checks below allow no second one, unlike the
  // first start, which spreads loading over FramesUntilLoaded.
  Frame(10.5);
  EXPECT_FALSE(g_bLoading);
  EXPECT_EQ(device.log.CountContaining("DrawTextW"), labelsBefore) << "no loading screen again";
  for (ID3DXMesh* mesh : {g_pMeshFyFaenAss, g_pMeshSyktStorKebab, g_pMeshSphere, g_pMeshKebabForYou, g_pMeshTsunami,
                          g_pMeshPemmick, g_pMeshHotTeen, g_pMeshOrlenk, g_pMeshFaenTilMasDa, g_pMeshRing, g_pMeshHead})
    EXPECT_NE(mesh, nullptr);
  for (const TextureSlot* slot : {&g_pTexHrk, &g_pTexOg1, &g_pTexCave, &g_pTexNum4, &g_pTexGreet[9], &g_pTexDt0,
                                  &g_pTexHrkRedz2, &g_pTexCloud1, &g_pTexCloud3})
    EXPECT_NE(slot->Get(), nullptr);
  // The fixture points the soundtrack's log at the device's log, so these counts cover the whole
  // test, both device creations included.
  EXPECT_EQ(device.log.Count("StartMainMusic()"), 1u);
  EXPECT_EQ(device.log.Count("StartLoadingMusic()"), 1u);
  EXPECT_EQ(device.log.Count("FreeSoundtrack()"), 0u);
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

TEST_F(Resources, LoadingATextureAgainReleasesTheOldOne) {
  TextureSlot slot;
  slot.Load(&device, L"Textures\\hrk.png");
  IDirect3DTexture9* first = slot.Get();
  slot.Load(&device, L"Textures\\hrk.png");
  // The old pointer is only compared, never followed, because the slot has given up its reference
  // by now.
  EXPECT_NE(slot.Get(), first);
  // One "hrk.png" must be left. If the second Load had just overwritten the pointer, the name
  // would be listed twice.
  EXPECT_EQ(device.LiveObjects(), (std::vector<std::string>{"backbuffer", "depthstencil", "hrk.png"}));
  slot.Release();
  slot.Release();  // twice is harmless
  EXPECT_EQ(slot.Get(), nullptr);
}

// One vertex format the mesh file may have, with the exact calls LoadMeshWithNormals must then
// make.
struct MeshCase {
  const char* what;
  DWORD fileFvf;
  std::vector<std::string> calls;  // the mesh calls after the load, in order
};

TEST_F(Resources, LoadMeshWithNormalsAddsNormalsOnlyWhereTheFileHasNone) {
  // A file with normals is optimised as it is. Without them the mesh is cloned into a format that
  // has room for normals, the original is released, and every later call goes to the clone.
  // Adjacency comes before OptimizeInplace in both cases, because the optimiser takes it as input.
  const MeshCase cases[] = {
      {"with normals",
       D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
       {"m.X.GetFVF()", "m.X.GetNumFaces()", "m.X.GenerateAdjacency(1e-06, adjacency)",
        "m.X.OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency, NULL, NULL, NULL)"}},
      {"without normals",
       D3DFVF_XYZ | D3DFVF_TEX1,
       {"m.X.GetFVF()", "m.X.GetOptions()",
        "m.X.CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device) -> m.X.clone",
        "m.X.Release()", "D3DXComputeNormals(m.X.clone, NULL)", "m.X.clone.GetNumFaces()",
        "m.X.clone.GenerateAdjacency(1e-06, adjacency)",
        "m.X.clone.OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency, NULL, NULL, NULL)"}},
  };
  for (const MeshCase& c : cases) {
    // Sets the format the fake file reports. Both cases use the same file name, so this must be
    // set again before each load.
    device.factory.MeshFvf("Data\\m.X", c.fileFvf);
    size_t mark = device.log.Size();
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(LoadMeshWithNormals(&device, L"Data\\m.X", &mesh), S_OK);
    std::vector<std::string> calls;  // after the load itself, without D3DX asking for the device
    // The line at the mark is the load call itself, so reading starts one later.
    for (const std::string& line : device.log.Since(mark + 1))
      if (line.find(".GetDevice()") == std::string::npos) calls.push_back(line);
    EXPECT_EQ(calls, c.calls) << c.what;
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->GetFVF() & D3DFVF_NORMAL) << c.what;
    // The caller owns the mesh it was handed. This release must be the last one, as the list of
    // live objects after the loop shows for both the plain mesh and the clone.
    mesh->Release();
  }
  EXPECT_EQ(device.LiveObjects(), (std::vector<std::string>{"backbuffer", "depthstencil"}));
}

TEST_F(Resources, LoadMeshWithNormalsStoresNothingWhenTheFileFails) {
  device.factory.Fail("Data\\m.X", D3DERR_NOTAVAILABLE);
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(LoadMeshWithNormals(&device, L"Data\\m.X", &mesh), D3DERR_NOTAVAILABLE);
  // The pointer went in as null, so this shows that a failed load hands out no mesh the caller
  // would have to release.
  EXPECT_EQ(mesh, nullptr);
  // The fixture collects reports, and a failed file must give exactly one line, not one from each
  // layer it passes through.
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
